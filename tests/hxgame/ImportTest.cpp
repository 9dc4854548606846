/*
 * Feeds object streams built in memory to the object manager and checks which objects come out.
 * ObjectFileWriter makes the bytes, Import wraps them in a MemStream for ImportObjects, and Find
 * fetches the results by name. The cases of one test share the fixture's manager, so a loop has to
 * destroy what it made, and let Update purge it, before the next case starts.
 */
#include "ObjectsFixture.h"

#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "tools/objects/ObjectWriter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hxTest {
namespace {

using hxGame::ObjectList;
using hxGame::ObjectRef;
using hxTools::NameId;
using hxTools::ObjectFileWriter;
using hxTools::PropertyWriter;
using namespace hxSample;

class ImportTest : public ObjectsTest {
protected:
    // Taking the bytes by value gives Open a writable pointer and keeps the buffer alive until
    // ImportObjects has returned.
    void Import(std::vector<uint8_t> bytes, ObjectList* list = nullptr)
    {
        hxCore::MemStream in;
        in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        Manager().ImportObjects(in, list);
    }

    template <class T>
    T* Find(const char* name)
    {
        // The cast is unchecked, so T must be the object's class or a base of it. The raw pointer
        // does not keep the object alive; use it only while the manager or an ObjectRef still
        // holds the object.
        return static_cast<T*>(Manager().FindObjectByName(name).Get());
    }
};

TEST_F(ImportTest, ARoomStreamIsLoadedWholeBeforeAnyOnCreate)
{
    ObjectFileWriter room;
    // Door comes first on purpose: its Target names Switch, whose record has not been read yet at
    // that point.
    room.Add(SampleAllKinds::sClassId, NameId("Door"),
             PropertyWriter().U32("Target", NameId("Switch")).F32("Speed", 4.0f).Text("NameString", "Door", 64));
    room.Add(SampleBase::sClassId, NameId("Switch"), PropertyWriter().S32("Count", 2).Text("NameString", "Switch", 64));
    ObjectList* list = Manager().CreateList("Room");
    Import(room.Bytes(), list);

    SampleAllKinds* door = Find<SampleAllKinds>("Door");
    SampleBase* target = Find<SampleBase>("Switch");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(door->mTargetFoundOnCreate); // the later record existed before the first OnCreate
    EXPECT_EQ(door->mCreates, 1);
    EXPECT_EQ(target->mCreates, 1);
    EXPECT_EQ(door->mSpeed, 4.0f);
    EXPECT_STREQ(door->GetName(), "Door");
    EXPECT_EQ(target->mCount, 2);
    EXPECT_EQ(list->GetSize(), 2u);
    EXPECT_EQ(Manager().FindList("ImportedObjects"), nullptr);
}

TEST_F(ImportTest, ARegisteredObjectIsReusedAndCreatedAgain)
{
    SampleBase* existing = Make<SampleBase>("Existing");
    ObjectFileWriter snapshot;
    // The record says SampleLeaf but carries the id of a live SampleBase, so the id alone decides
    // which object receives the properties.
    snapshot.Add(SampleLeaf::sClassId, existing->GetId(), PropertyWriter().S32("Count", 5));
    Import(snapshot.Bytes());
    EXPECT_EQ(Find<SampleBase>("Existing"), existing); // the record's type is not looked at
    EXPECT_EQ(existing->mCount, 5);
    // Make accounts for one OnCreate and the import for the second.
    EXPECT_EQ(existing->mCreates, 2);
}

TEST_F(ImportTest, ARecordThatMakesNoObjectIsSkipped)
{
    struct Case {
        const char* what;
        uint32_t typeId;
        uint32_t objectId;
        const char* logged;
    };
    // In both cases the bad record comes before a good one and has properties of its own, so the
    // import must step over its whole length to reach Real.
    const Case cases[] = {
        {"unknown type", NameId("NoSuchClass"), NameId("Ghost"), "has unknown type"},
        {"object id 0", SampleBase::sClassId, 0, "has object id 0"},
    };
    for (const Case& c : cases) {
        mApp.mLines.clear();
        ObjectFileWriter room;
        room.Add(c.typeId, c.objectId, PropertyWriter().S32("Count", 1).F32("Speed", 1.0f));
        room.Add(SampleBase::sClassId, NameId("Real"), PropertyWriter().S32("Count", 3));
        Import(room.Bytes());
        EXPECT_TRUE(mApp.Logged(c.logged)) << c.what << ": " << mApp.All();
        EXPECT_FALSE(Manager().ObjectExists(c.objectId)) << c.what;
        ASSERT_NE(Find<SampleBase>("Real"), nullptr) << c.what;
        EXPECT_EQ(Find<SampleBase>("Real")->mCount, 3) << c.what;
        // Destroying only marks the object; Update purges it. Without both calls the next case
        // would find this Real again, with Count already 3.
        Manager().DestroyObjectByName("Real");
        Manager().Update(0.0f);
    }
}

// Objects whose references name each other, or themselves, hold each other once resolved; the
// manager must still free them when they are destroyed and when it shuts down with them alive.
TEST_F(ImportTest, ObjectsThatReferToEachOtherAreFreed)
{
    // Every object made here is a SampleAllKinds, so the live count of that class shows whether
    // the memory was really released. A failed lookup by name would only show that the manager had
    // forgotten the object.
    const auto live = [] {
        return hxGame::ClassFactory::GetInstance().FindClass(SampleAllKinds::sClassId)->mLiveInstances;
    };
    using Targets = std::vector<std::pair<const char*, const char*>>;
    struct Case {
        const char* what;
        Targets targets; // object name, the name its Target holds
        bool atShutdown;
    };
    const Targets itself = {{"Switch", "Switch"}};
    const Targets pair = {{"Door", "Switch"}, {"Switch", "Door"}};
    const Case cases[] = {
        {"itself, destroyed", itself, false},
        {"itself, at shutdown", itself, true},
        {"each other, destroyed", pair, false},
        {"each other, at shutdown", pair, true},
    };
    for (const Case& c : cases) {
        const int before = live();
        ObjectFileWriter room;
        for (const auto& [name, target] : c.targets)
            room.Add(SampleAllKinds::sClassId, NameId(name), PropertyWriter().U32("Target", NameId(target)));
        Import(room.Bytes());
        for (const auto& [name, target] : c.targets) {
            ASSERT_NE(Find<SampleAllKinds>(name), nullptr) << c.what;
            EXPECT_TRUE(Find<SampleAllKinds>(name)->mTargetFoundOnCreate) << c.what;
        }
        ASSERT_EQ(live(), before + static_cast<int>(c.targets.size())) << c.what;
        if (c.atShutdown) {
            hxGame::ObjectManager::Shutdown();
            // The next case calls Manager() again, so a new manager has to take the place of the
            // one just shut down.
            hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        } else {
            for (const auto& [name, target] : c.targets)
                Manager().DestroyObjectByName(name);
            // The count is read after this purge, because the destroy calls alone do not free the
            // objects.
            Manager().Update(0.0f);
        }
        EXPECT_EQ(live(), before) << c.what;
    }
}

// An object destroyed and made again under the same id before the purge is a new object that the
// purge leaves alone: a room reloaded in the frame it was left, a crate spawned again at once.
TEST_F(ImportTest, AnObjectMadeAgainBeforeThePurgeOutlivesIt)
{
    ObjectFileWriter room;
    room.Add(SampleBase::sClassId, NameId("Crate"), PropertyWriter().S32("Count", 3));
    const auto reload = [&](ObjectList* list) { Import(room.Bytes(), list); };
    const auto spawn = [&](ObjectList* list) {
        ObjectRef<SampleBase> made = Manager().CreateNamedObject(SampleBase::sClassId, "Crate", 0);
        // Creation can be refused while the old Crate still holds the id. Returning here lets the
        // lookup after Update report the failure with the case's name, where a write through null
        // would crash.
        if (made.GetPointer() == nullptr)
            return;
        // Matches the Count in the stream, so one check serves both ways of making the Crate
        // again.
        made->mCount = 3;
        Manager().AddToList(list, made);
    };
    enum class Destroyed { Room, Object, ItselfInItsUpdate };
    struct Case {
        const char* what;
        Destroyed destroyed;
        std::function<void(ObjectList*)> makeAgain;
    };
    const Case cases[] = {
        {"room destroyed, reloaded", Destroyed::Room, reload},
        {"object destroyed, reloaded", Destroyed::Object, reload},
        {"room destroyed, created by name", Destroyed::Room, spawn},
        {"object destroyed, created by name", Destroyed::Object, spawn},
        {"destroyed and reloaded in its update", Destroyed::ItselfInItsUpdate, reload},
        {"destroyed and created in its update", Destroyed::ItselfInItsUpdate, spawn},
    };
    for (const Case& c : cases) {
        mApp.mLines.clear();
        ObjectList* list = Manager().CreateList("Room");
        Import(room.Bytes(), list);
        // This handle keeps the old object in memory past the purge. That allows its counters to
        // be read afterwards, and it stops the new Crate from being given the same address, which
        // would make the pointer comparison meaningless.
        ObjectRef<SampleBase> old = Find<SampleBase>("Crate");
        ASSERT_NE(old.GetPointer(), nullptr) << c.what;
        if (c.destroyed == Destroyed::ItselfInItsUpdate) {
            // The purge then runs while the update pass walks the list that holds the object.
            old->SetActive(1);
            Manager().EnableUpdate(old.GetId(), 1);
            // The lambda refers to c and list by reference, which holds because it runs inside the
            // Update call of this same iteration.
            old->mOnUpdate = [&](SampleBase& self) {
                Manager().DestroyObject(ObjectRef<SampleBase>(&self));
                c.makeAgain(list);
            };
        } else {
            // The list stays in use after DestroyList: makeAgain fills it and the checks after
            // Update read it. The call must therefore leave the list object itself alive.
            if (c.destroyed == Destroyed::Room)
                Manager().DestroyList(list);
            else
                Manager().DestroyObjectByName("Crate");
            c.makeAgain(list);
        }
        Manager().Update(0.0f);

        SampleBase* crate = Find<SampleBase>("Crate");
        EXPECT_NE(crate, nullptr) << c.what << ": " << mApp.All();
        if (crate == nullptr)
            continue;
        EXPECT_NE(crate, old.GetPointer()) << c.what;
        EXPECT_FALSE(crate->IsDead()) << c.what;
        EXPECT_EQ(crate->mCount, 3) << c.what;
        // A count of 2 would mean the dying object had been reused, as a registered one is by an
        // import.
        EXPECT_EQ(crate->mCreates, 1) << c.what;
        EXPECT_TRUE(list->Contains(crate->GetId())) << c.what;
        EXPECT_EQ(list->GetSize(), 1u) << c.what;
        EXPECT_EQ(Manager().GetNumObjects(), 1) << c.what;
        EXPECT_EQ(old->mDestroys, 1) << c.what;
        EXPECT_EQ(old.GetRefCount(), 1) << c.what; // purged: only this handle holds it
        EXPECT_FALSE(mApp.Logged("already exists")) << c.what << ": " << mApp.All();
        // Empties the manager so that the next case can again expect exactly one object.
        Manager().DestroyList(list);
        Manager().Update(0.0f);
    }
}

TEST_F(ImportTest, AStreamWhoseRecordsDoNotFitIsRefusedWhole)
{
    ObjectFileWriter good;
    good.Add(SampleBase::sClassId, NameId("First"), PropertyWriter().S32("Count", 1));
    // The good record stays in front of the bad tail, so a count of 0 objects proves that the
    // stream is checked before anything is created from it.
    const auto withTail = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = good.Bytes();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A record starts with a four-byte type id and a four-byte length, low byte first. Five stray
    // bytes cannot fill that header; a length of 2 cannot hold the four-byte object id; a length
    // of 100 runs past the 4 bytes that are left.
    const Case cases[] = {
        {"stray bytes", withTail({1, 2, 3, 4, 5})},
        {"length below the object id", withTail({1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9, 9})},
        {"length past the end", withTail({1, 0, 0, 0, 100, 0, 0, 0, 9, 9, 9, 9})},
    };
    for (const Case& c : cases) {
        mApp.mLines.clear();
        Import(c.bytes);
        EXPECT_EQ(Manager().GetNumObjects(), 0) << c.what;
        EXPECT_TRUE(mApp.Logged("import refused")) << c.what << ": " << mApp.All();
    }
}

} // namespace
} // namespace hxTest
