#include "ObjectsFixture.h"

#include "hxgame/ClassRegistry/ClassFactory.h"

namespace hxTest {
namespace {

using hxGame::ObjectRef;
using hxGame::ObjectRefBase;
using hxSample::SampleBase;

int LiveSampleBases() { return hxGame::ClassFactory::GetInstance().FindClass(SampleBase::sClassId)->mLiveInstances; }

using ObjectRefTest = ObjectsTest;

TEST_F(ObjectRefTest, EachHolderCountsOnceAndTheLastOneDeletes)
{
    const int live = LiveSampleBases();
    ObjectRef<SampleBase> handle = Make<SampleBase>("Held");
    EXPECT_EQ(handle.GetRefCount(), 2); // the manager's list and this handle
    {
        ObjectRef<SampleBase> copy(handle);
        ObjectRef<hxGame::Object> converted(copy);
        EXPECT_EQ(handle.GetRefCount(), 4);
    }
    EXPECT_EQ(handle.GetRefCount(), 2);

    Manager().DestroyObject(handle);
    Manager().Update(0.0f);
    EXPECT_EQ(handle.GetRefCount(), 1);
    EXPECT_EQ(LiveSampleBases(), live + 1);
    handle.Reset();
    EXPECT_EQ(LiveSampleBases(), live);
}

TEST_F(ObjectRefTest, HandlesCompareByIdAndEmptyOnesCountMinusOne)
{
    SampleBase* object = Make<SampleBase>("Compared");
    ObjectRef<SampleBase> resolved(object);
    ObjectRefBase unresolved;
    unresolved.SetId(object->GetId());
    EXPECT_EQ(unresolved.GetPointer(), nullptr);
    EXPECT_TRUE(resolved == unresolved);
    EXPECT_EQ(ObjectRefBase().GetRefCount(), -1);
    EXPECT_EQ(ObjectRefBase().IsA(hxGame::Object::sClassId), 0);

    resolved = resolved; // self-assignment changes nothing
    EXPECT_EQ(resolved.GetRefCount(), 2);
}

TEST_F(ObjectRefTest, ReferencesFindTheirObjectAgainByIdOnly)
{
    SampleBase* first = Make<SampleBase>("Target");
    ObjectRef<SampleBase> held(first);
    ObjectRef<SampleBase> byId;
    byId.SetId(first->GetId());
    EXPECT_EQ(byId.Get(), first);

    Manager().DestroyObject(held);
    Manager().Update(0.0f);

    // A handle that holds the pointer keeps it; one that only knows the id finds nothing.
    EXPECT_EQ(held.Get(), first);
    ObjectRef<SampleBase> stale;
    stale.SetId(first->GetId());
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(stale.GetId(), first->GetId());

    // A new object of the same name is found by the same unresolved handle.
    SampleBase* second = Make<SampleBase>("Target");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stale.Get(), second);
}

} // namespace
} // namespace hxTest
