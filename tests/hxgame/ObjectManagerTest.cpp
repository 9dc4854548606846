/*
 * Exercises the object manager through its public calls: creating objects by class id or name,
 * grouping them in lists, running update and render passes, destroying and writing them. Objects
 * live in the manager's own list, so tests use raw pointers until a purge and take a handle where
 * they read an object after one. DestroyObject only marks an object dead; Update, at its end, or
 * PurgeDeadObjects then takes it out, and several tests look at the state between those two steps.
 * Counters on the sample objects and the captured log show what was called.
 */
#include "ObjectsFixture.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "tools/objects/ObjectWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace hxTest {

// Counts the messages the manager hands it.
class Listener : public hxSample::SampleBase {
    HX_CLASS(Listener)

public:
    // The three arguments are ignored: the tests ask only whether a message arrived, so a fresh
    // Listener that stays at 0 was not reached.
    void HandleMessage(uint32_t, uint32_t, uint32_t) override { ++mMessages; }

    int mMessages = 0;
};
// Make creates objects by class id, and an id missing from the registry yields an empty handle, so
// Make<Listener> depends on this registration.
HX_REGISTER_CLASS(Listener, hxSample::SampleBase, nullptr)

namespace {

using hxGame::ObjectList;
using hxGame::ObjectRef;
using hxTools::NameId;
using namespace hxSample;

// A named object's id is the CRC32 of its name, so a test can compute the id even when the object
// is gone.
uint32_t Id(const char* name) { return CRC32String(name); }

class ObjectManagerTest : public ObjectsTest {
protected:
    // Makes updated objects A, B, C, ... in this order.
    std::vector<SampleBase*> MakeUpdated(const std::vector<const char*>& names)
    {
        // These pointers hold no reference. They stay valid until a purge takes the objects out of
        // the manager's list.
        std::vector<SampleBase*> objects;
        for (const char* name : names) {
            SampleBase* object = Make<SampleBase>(name);
            // An update needs both steps: the active flag and an entry in the updated list.
            // PassesVisitOnlyWhatTheirFlagsAllow shows that either one alone gives no update.
            object->SetActive(1);
            Manager().EnableUpdate(object->GetId(), 1);
            objects.push_back(object);
        }
        return objects;
    }
};

TEST_F(ObjectManagerTest, CreationByClassId)
{
    // Live instances are counted per class and not per manager, so the test compares with the
    // count at its start instead of with 0.
    const int live = hxGame::ClassFactory::GetInstance().FindClass(SampleBase::sClassId)->mLiveInstances;
    ObjectRef<hxGame::Object> made = Manager().CreateObject(SampleBase::sClassId, 42, 0);
    // The last argument holds back the creation hook. With 0 the hook has run on return and
    // mCreates is 1; with 1 it is still 0, yet the object is already counted and belongs to the
    // manager.
    ObjectRef<hxGame::Object> deferred = Manager().CreateObject(SampleBase::sClassId, 43, 1);
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(made.GetId(), 42u);
    EXPECT_STREQ(made->GetName(), "");
    EXPECT_EQ(made->GetClassInfo(), hxGame::ClassFactory::GetInstance().FindClass(SampleBase::sClassId));
    EXPECT_EQ(static_cast<SampleBase*>(made.Get())->mCreates, 1);
    EXPECT_EQ(static_cast<SampleBase*>(deferred.Get())->mCreates, 0);
    EXPECT_EQ(made->GetClassInfo()->mLiveInstances, live + 2);
    EXPECT_EQ(Manager().GetNumObjects(), 2);

    // A failed creation returns an empty handle and leaves no entry behind, so the object count
    // stays at 2.
    EXPECT_EQ(Manager().CreateObject(Id("NoSuchClass"), 44, 0).GetPointer(), nullptr);
    EXPECT_EQ(Manager().CreateObject(hxGame::Object::sClassId, 45, 0).GetPointer(), nullptr); // no factory
    EXPECT_EQ(Manager().GetNumObjects(), 2);
}

TEST_F(ObjectManagerTest, NamedObjectsAreFoundByName)
{
    // This call takes the class by name too, and "SampleLeaf" must lead to the same class id as
    // SampleLeaf::sClassId.
    ObjectRef<hxGame::Object> made = Manager().CreateObjectByName("SampleLeaf", "Hero", 0);
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(made.GetId(), Id("Hero"));
    EXPECT_STREQ(made->GetName(), "Hero");
    EXPECT_EQ(made->GetClassId(), SampleLeaf::sClassId);
    EXPECT_EQ(Manager().FindObjectByName("Hero").GetPointer(), made.GetPointer());
    EXPECT_TRUE(Manager().ObjectExists(Id("Hero")));
    EXPECT_EQ(Manager().FindObjectByName("hero").GetPointer(), nullptr); // names are case-sensitive
}

TEST_F(ObjectManagerTest, ADuplicateIdIsRefusedAndTheOriginalStays)
{
    SampleBase* original = Make<SampleBase>("Twin");
    // The 7 is a mark. Reading it back after the refused creation shows that the original was
    // neither replaced nor reset.
    original->mCount = 7;
    const hxGame::ClassInfo* info = original->GetClassInfo();
    const int live = info->mLiveInstances;

    ObjectRef<hxGame::Object> newcomer = Manager().CreateNamedObject(SampleBase::sClassId, "Twin", 0);
    EXPECT_EQ(newcomer.GetPointer(), nullptr);
    EXPECT_TRUE(mApp.Logged("Object with same ID (0x")) << mApp.All();
    EXPECT_EQ(info->mLiveInstances, live); // the newcomer is gone again
    EXPECT_EQ(Manager().FindObjectByName("Twin").GetPointer(), original);
    EXPECT_EQ(original->mCount, 7);
    EXPECT_EQ(Manager().GetNumObjects(), 1);

    // The original still leaves cleanly when destroyed.
    Manager().DestroyObjectByName("Twin");
    // DestroyObjectByName only marks the object; the lookup below fails because this Update purges
    // it.
    Manager().Update(0.0f);
    EXPECT_FALSE(Manager().ObjectExists(Id("Twin")));
}

TEST_F(ObjectManagerTest, IdZeroIsRefusedForNoHandleCouldReachIt)
{
    const hxGame::ClassInfo* info = hxGame::ClassFactory::GetInstance().FindClass(SampleBase::sClassId);
    const int live = info->mLiveInstances;
    struct Case {
        const char* what;
        // The creation is stored as a call, so it runs inside the loop, after the log is cleared,
        // and not while the table is built.
        std::function<ObjectRef<hxGame::Object>()> create;
    };
    const Case cases[] = {
        {"by id", [&] { return Manager().CreateObject(SampleBase::sClassId, 0, 0); }},
        {"by the empty name", [&] { return Manager().CreateNamedObject(SampleBase::sClassId, "", 0); }},
    };
    for (const Case& c : cases) {
        // Without this the first case's log line would also satisfy the second case's check.
        mApp.mLines.clear();
        EXPECT_EQ(c.create().GetPointer(), nullptr) << c.what;
        EXPECT_TRUE(mApp.Logged("Object id 0 is not a valid id")) << c.what << ": " << mApp.All();
        EXPECT_EQ(info->mLiveInstances, live) << c.what; // the refused object is gone again
        EXPECT_EQ(Manager().GetNumObjects(), 0) << c.what;
    }
}

TEST_F(ObjectManagerTest, AnObjectBuiltOutsideCreationTakesNoStaleName)
{
    {
        // The string dies with this block, so a pointer to its text kept beyond the creation would
        // dangle when the next object is built.
        const std::string name = "Temporary";
        Manager().CreateNamedObject(SampleBase::sClassId, name.c_str(), 0);
    }
    // Create goes past the manager, so nothing assigns a name or id, and this handle alone keeps
    // the object.
    ObjectRef<hxGame::Object> direct(SampleBase::Create());
    EXPECT_STREQ(direct->GetName(), "");
    EXPECT_EQ(direct.GetId(), 0u);
}

TEST_F(ObjectManagerTest, ListsHoldEachObjectOnce)
{
    SampleBase* a = Make<SampleBase>("A");
    SampleBase* b = Make<SampleBase>("B");
    ObjectList* list = Manager().CreateList("Group");
    EXPECT_EQ(Manager().CreateList("Group"), list);
    EXPECT_EQ(Manager().FindList("Group"), list);
    EXPECT_TRUE(Manager().ListExists("Group"));
    EXPECT_FALSE(Manager().ListExists("Other"));

    Manager().AddToList(list, ObjectRef<SampleBase>(a));
    // The second add of the same object changes nothing: three adds leave two entries.
    Manager().AddToList(list, ObjectRef<SampleBase>(a));
    Manager().AddToList(list, ObjectRef<SampleBase>(b));
    EXPECT_EQ(list->GetSize(), 2u);

    Manager().SetListActive(list, 1);
    EXPECT_EQ(a->mActivations, 1);
    EXPECT_EQ(b->mActivations, 1);

    Manager().RemoveFromList(list, ObjectRef<SampleBase>(a));
    EXPECT_FALSE(list->Contains(a->GetId()));
    EXPECT_TRUE(list->Contains(b->GetId()));

    Manager().DeleteList("Group");
    EXPECT_EQ(Manager().FindList("Group"), nullptr);
    EXPECT_TRUE(Manager().ObjectExists(b->GetId())); // deleting a list destroys nothing
    Manager().DeleteList("Group");                   // nothing left to delete
}

// A handle kept from a purged object shares only the id with a newcomer of the same name: taking it
// out of lists must leave the newcomer where it is.
TEST_F(ObjectManagerTest, AHandleToAPurgedObjectRemovesNoNewcomerOfItsName)
{
    struct Case {
        const char* what;
        std::function<void(const hxGame::ObjectRefBase&)> remove;
    };
    const Case cases[] = {
        {"from one list",
         [&](const hxGame::ObjectRefBase& stale) { Manager().RemoveFromList(Manager().FindList("Room"), stale); }},
        {"from all lists", [&](const hxGame::ObjectRefBase& stale) { Manager().RemoveFromAllLists(stale); }},
    };
    for (const Case& c : cases) {
        // The handle keeps the purged object's memory, so the newcomer cannot get the same
        // address. The two then share their id but differ in their pointer, which is what removal
        // has to tell apart.
        ObjectRef<SampleBase> stale = Make<SampleBase>("Enemy");
        Manager().DestroyObject(stale);
        Manager().Update(0.0f);
        // The name is free again only because the Update above purged the first object; a dead one
        // is still found under its id until then.
        ObjectRef<SampleBase> fresh = Make<SampleBase>("Enemy");
        ASSERT_NE(fresh.GetPointer(), nullptr) << c.what;
        ObjectList* room = Manager().CreateList("Room");
        Manager().AddToList(room, fresh);
        Manager().EnableUpdate(fresh.GetId(), 1);

        c.remove(stale);
        EXPECT_TRUE(room->Contains(fresh.GetId())) << c.what;
        EXPECT_TRUE(Manager().FindList("ObjMgr::UpdatedObjects")->Contains(fresh.GetId())) << c.what;
        EXPECT_EQ(fresh.GetRefCount(), 4) << c.what; // the manager's list, the updated list, the room, this
        // Clears the name and the room for the next case, which gets the same "Room" list back
        // from CreateList.
        Manager().DestroyObject(fresh);
        Manager().Update(0.0f);
    }

    // Where either side knows only the id, the id decides.
    ObjectRef<SampleBase> named = Make<SampleBase>("Named");
    hxGame::ObjectRefBase byId;
    byId.SetId(named.GetId());
    ObjectList* room = Manager().CreateList("Room");
    Manager().AddToList(room, named);
    Manager().RemoveFromList(room, byId);
    EXPECT_FALSE(room->Contains(named.GetId()));
    // The same with the sides swapped: the handle that knows only the id goes in, and the resolved
    // one takes it out.
    Manager().AddToList(room, byId);
    Manager().RemoveFromList(room, named);
    EXPECT_FALSE(room->Contains(named.GetId()));
}

TEST_F(ObjectManagerTest, SetActiveCallsAHookOnlyOnAChange)
{
    SampleBase* object = Make<SampleBase>("Switch");
    // A new object starts switched off, so the first 0 is no change. Each non-zero value means on:
    // 5 after 1 calls no hook and activations stay at 1. The first 0 after that deactivates once,
    // and the last one does nothing.
    const int steps[] = {0, 1, 5, 0, 0};
    const int activations[] = {0, 1, 1, 1, 1};
    const int deactivations[] = {0, 0, 0, 1, 1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        object->SetActive(steps[i]);
        EXPECT_EQ(object->mActivations, activations[i]) << i;
        EXPECT_EQ(object->mDeactivations, deactivations[i]) << i;
    }
}

TEST_F(ObjectManagerTest, PassesVisitOnlyWhatTheirFlagsAllow)
{
    std::vector<SampleBase*> o = MakeUpdated({"Plain", "Paused", "Inactive", "Hidden", "Debug"});
    o[1]->SetPaused(1);
    o[2]->SetActive(0);
    o[3]->SetVisible(0);
    o[4]->SetDebugRendered(1);
    // Inactive gets the debug flag as well, to show that DebugRender does not ask for the active
    // flag.
    o[2]->SetDebugRendered(1);
    Make<SampleBase>("NotUpdated")->SetActive(1);

    Manager().Update(0.5f);
    Manager().Render();
    Manager().DebugRender(0.5f);
    // The columns follow the names above. Paused loses update and render, Inactive both as well,
    // and Hidden only the render. DebugRender reaches just the two objects with the debug flag.
    const int updates[] = {1, 0, 0, 1, 1};
    const int renders[] = {1, 0, 0, 0, 1};
    const int debugRenders[] = {0, 0, 1, 0, 1};
    for (size_t i = 0; i < o.size(); ++i) {
        EXPECT_EQ(o[i]->mUpdates, updates[i]) << o[i]->GetName();
        EXPECT_EQ(o[i]->mRenders, renders[i]) << o[i]->GetName();
        EXPECT_EQ(o[i]->mDebugRenders, debugRenders[i]) << o[i]->GetName();
    }
    EXPECT_EQ(static_cast<SampleBase*>(Manager().FindObjectByName("NotUpdated").Get())->mUpdates, 0);
    // Both counts cover the updated list only, so NotUpdated is missing although it is active.
    // Active are Plain, Paused, Hidden and Debug, which makes 4. Visible are Plain, Paused and
    // Debug; Inactive drops out although only its active flag was cleared.
    EXPECT_EQ(Manager().GetNumActiveObjects(), 4);
    EXPECT_EQ(Manager().GetNumVisibleObjects(), 3);
}

TEST_F(ObjectManagerTest, DestructionMarksNowAndRemovesAtTheEndOfThePass)
{
    std::vector<SampleBase*> o = MakeUpdated({"Doomed", "Watcher"});
    ObjectList* group = Manager().CreateList("Group");
    Manager().AddToList(group, ObjectRef<SampleBase>(o[0]));
    // Needed because o[0] is read after Update has purged the object; without this handle the
    // manager would hold the last reference and the pointer would dangle.
    ObjectRef<SampleBase> held(o[0]);

    bool foundDuringPass = false;
    // Doomed comes first in the updated list and destroys itself, so Watcher's hook looks it up
    // later in the same pass, when it is dead but not yet removed.
    o[0]->mOnUpdate = [&](SampleBase& self) { Manager().DestroyObject(ObjectRef<SampleBase>(&self)); };
    o[1]->mOnUpdate = [&](SampleBase&) { foundDuringPass = Manager().ObjectExists(Id("Doomed")); };

    Manager().Update(0.0f);
    EXPECT_TRUE(o[0]->IsDead());
    EXPECT_EQ(o[0]->mDestroys, 1);
    EXPECT_EQ(o[0]->mDeactivations, 1);
    EXPECT_TRUE(foundDuringPass);
    EXPECT_FALSE(Manager().ObjectExists(Id("Doomed")));
    EXPECT_FALSE(group->Contains(Id("Doomed")));
    EXPECT_EQ(held.GetRefCount(), 1); // only this handle keeps the memory

    Manager().DestroyObject(held); // already dead: nothing happens
    EXPECT_EQ(o[0]->mDestroys, 1);
    Manager().Update(0.0f);
    // The second pass reaches Watcher alone: Doomed keeps its single update while Watcher goes
    // from 1 to 2.
    EXPECT_EQ(o[0]->mUpdates, 1);
    EXPECT_EQ(o[1]->mUpdates, 2);
}

// A destroyed object may be switched on again before the purge, but no pass draws, messages or
// counts it any more.
TEST_F(ObjectManagerTest, ADestroyedObjectSwitchedOnAgainIsNotDrawnOrMessaged)
{
    struct Case {
        const char* what;
        bool byList;
        // Runs one pass, message or count and returns how often the object was reached; 0 is
        // expected in each case.
        std::function<int(Listener&)> reached;
    };
    const auto render = [&](Listener& object) {
        Manager().Render();
        return object.mRenders;
    };
    const Case cases[] = {
        {"rendered, switched on by list", true, render},
        {"rendered, switched on by id", false, render},
        {"messaged by id", true,
         [&](Listener& object) {
             Manager().SendMessageToObject(object.GetId(), 1, 2, 3);
             return object.mMessages;
         }},
        {"messaged with all", false,
         [&](Listener& object) {
             Manager().SendMessageToAll(1, 2, 3);
             return object.mMessages;
         }},
        {"counted as visible", true, [&](Listener&) { return Manager().GetNumVisibleObjects(); }},
    };
    for (const Case& c : cases) {
        ObjectRef<Listener> object = Make<Listener>("Ghost");
        ASSERT_NE(object.GetPointer(), nullptr) << c.what;
        object->SetActive(1);
        // Puts the object where the passes look for it. Otherwise Render would miss it for want of
        // an entry, and the 0 would say nothing about dead objects.
        Manager().EnableUpdate(object.GetId(), 1);
        ObjectList* group = Manager().CreateList("Group");
        Manager().AddToList(group, object);
        // From here the object is dead but still listed, because the Update that purges it comes
        // at the end of the case.
        Manager().DestroyObject(object);

        if (c.byList)
            Manager().SetListActive(group, 1);
        else
            Manager().SetObjectActive(object.GetId(), 1);
        // The first activation is the SetActive above. Destruction switched the object off, so
        // switching it on is a change again and makes 2.
        EXPECT_EQ(object->mActivations, 2) << c.what; // switching it on is still allowed
        EXPECT_EQ(c.reached(*object.Get()), 0) << c.what;
        // Purges Ghost, which frees its name and empties Group for the next case.
        Manager().Update(0.0f);
    }
}

TEST_F(ObjectManagerTest, DestroyListDestroysEveryEntry)
{
    SampleBase* a = Make<SampleBase>("A");
    SampleBase* b = Make<SampleBase>("B");
    ObjectList* list = Manager().CreateList("Room");
    Manager().AddToList(list, ObjectRef<SampleBase>(a));
    Manager().AddToList(list, ObjectRef<SampleBase>(b));
    Manager().DestroyList(list);
    // The list is emptied at once while its objects are only marked, so a and b can still be read
    // until the purge.
    EXPECT_EQ(list->GetSize(), 0u);
    EXPECT_EQ(a->mDestroys + b->mDestroys, 2);
    Manager().PurgeDeadObjects();
    EXPECT_EQ(Manager().GetNumObjects(), 0);
}

// Objects that take entries out of the updated list during the pass, as a table of who removes whom.
TEST_F(ObjectManagerTest, EntriesRemovedDuringTheUpdatePassAreNotVisited)
{
    // remover and removed are indexes into A, B, C, which the pass visits in that order; updates
    // holds the expected count for each of them after one pass.
    struct Case {
        const char* what;
        int remover;
        int removed;
        bool destroy;
        int updates[3];
    };
    // When A (0) removes B (1), B loses its turn but C must not be skipped: {1, 0, 1}. When B
    // removes A, A has already had its turn, so all three stay at 1.
    const Case cases[] = {
        {"itself", 1, 1, false, {1, 1, 1}},
        {"the next entry", 0, 1, false, {1, 0, 1}},
        {"the one before", 1, 0, false, {1, 1, 1}},
        {"the last entry", 0, 2, false, {1, 1, 0}},
        {"the next entry, destroyed", 0, 1, true, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<SampleBase*> o = MakeUpdated({"A", "B", "C"});
        const std::vector<ObjectRef<SampleBase>> held(o.begin(), o.end()); // read after the purge
        SampleBase* removed = o[c.removed];
        o[c.remover]->mOnUpdate = [&, removed](SampleBase&) {
            if (c.destroy)
                Manager().DestroyObject(ObjectRef<SampleBase>(removed));
            else
                Manager().EnableUpdate(removed->GetId(), 0);
        };
        Manager().Update(0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(o[i]->mUpdates, c.updates[i]) << c.what << " " << i;
        // Frees the three names for the next case. For the entry that was destroyed in the pass
        // this does nothing, as it is already dead.
        for (SampleBase* object : o)
            Manager().DestroyObject(ObjectRef<SampleBase>(object));
        Manager().PurgeDeadObjects();
    }
}

TEST_F(ObjectManagerTest, ObjectsEnabledDuringThePassAreUpdatedInIt)
{
    std::vector<SampleBase*> o = MakeUpdated({"Spawner"});
    SampleBase* spawned = nullptr;
    o[0]->mOnUpdate = [&](SampleBase&) {
        // A second creation under the same name would be refused and return null, which the lines
        // below would then use.
        if (spawned != nullptr)
            return;
        spawned = Make<SampleBase>("Spawned");
        spawned->SetActive(1);
        Manager().EnableUpdate(spawned->GetId(), 1);
    };
    Manager().Update(0.0f);
    ASSERT_NE(spawned, nullptr);
    // The object joined the list while the pass was running and is reached by that same pass,
    // once, and not left for the next one.
    EXPECT_EQ(spawned->mUpdates, 1);
}

TEST_F(ObjectManagerTest, WriteObjectsSkipsDeadAndUnserialisableObjects)
{
    Make<SampleBase>("Kept");
    Make<SampleBase>("Private")->SetSerialisable(0);
    // Dying is marked but not purged before the write, so WriteObjects itself has to pass over it.
    Manager().DestroyObjectByName(Make<SampleBase>("Dying")->GetName());
    // With a null stream WriteObject only returns the size. Kept is the one object that may be
    // written, so its record is the expected total.
    const uint32_t one = Manager().WriteObject(nullptr, *Manager().FindObjectByName("Kept").Get());

    EXPECT_EQ(Manager().WriteObjects(nullptr, nullptr), one);
    std::vector<uint8_t> bytes(one);
    hxCore::MemStream out;
    out.Open(bytes.data(), one, 0);
    EXPECT_EQ(Manager().WriteObjects(&out, nullptr), one);
    EXPECT_EQ(static_cast<uint32_t>(out.Tell()), one);
}

TEST_F(ObjectManagerTest, PrintObjectsListsNamesAndClasses)
{
    Make<SampleBase>("Listed")->SetActive(1);
    // This object has an id but no name, and it is never switched on.
    Manager().CreateObject(SampleLeaf::sClassId, 9, 0);
    // With 1 only active objects are listed, while the total still counts both, hence "Total 2, 1
    // listed". With 0 the unnamed one appears too, under the text for an empty name.
    Manager().PrintObjects(1);
    EXPECT_TRUE(mApp.Logged("Name: Listed\n"));
    EXPECT_TRUE(mApp.Logged("Class: SampleBase\n"));
    EXPECT_FALSE(mApp.Logged("ZERO LENGTH"));
    EXPECT_TRUE(mApp.Logged("Total 2, 1 listed.\n\n"));
    Manager().PrintObjects(0);
    EXPECT_TRUE(mApp.Logged("Name: ZERO LENGTH!\n"));
}

} // namespace
} // namespace hxTest
