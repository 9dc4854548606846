#include "ObjectsFixture.h"

#include "hxcore/filesystem/Streams/MemStream.h"
#include "tools/objects/ObjectWriter.h"

#include <string>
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
    void Import(std::vector<uint8_t> bytes, ObjectList* list = nullptr)
    {
        hxCore::MemStream in;
        in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        Manager().ImportObjects(in, list);
    }

    template <class T>
    T* Find(const char* name)
    {
        return static_cast<T*>(Manager().FindObjectByName(name).Get());
    }
};

TEST_F(ImportTest, ARoomStreamIsLoadedWholeBeforeAnyOnCreate)
{
    ObjectFileWriter room;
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
    snapshot.Add(SampleLeaf::sClassId, existing->GetId(), PropertyWriter().S32("Count", 5));
    Import(snapshot.Bytes());
    EXPECT_EQ(Find<SampleBase>("Existing"), existing); // the record's type is not looked at
    EXPECT_EQ(existing->mCount, 5);
    EXPECT_EQ(existing->mCreates, 2);
}

TEST_F(ImportTest, ARecordOfAnUnknownTypeIsSkipped)
{
    ObjectFileWriter room;
    room.Add(NameId("NoSuchClass"), NameId("Ghost"), PropertyWriter().S32("Count", 1).F32("Speed", 1.0f));
    room.Add(SampleBase::sClassId, NameId("Real"), PropertyWriter().S32("Count", 3));
    Import(room.Bytes());
    EXPECT_TRUE(mApp.Logged("ERROR!  ")) << mApp.All();
    EXPECT_FALSE(Manager().ObjectExists(NameId("Ghost")));
    ASSERT_NE(Find<SampleBase>("Real"), nullptr);
    EXPECT_EQ(Find<SampleBase>("Real")->mCount, 3);
}

TEST_F(ImportTest, AStreamWhoseRecordsDoNotFitIsRefusedWhole)
{
    ObjectFileWriter good;
    good.Add(SampleBase::sClassId, NameId("First"), PropertyWriter().S32("Count", 1));
    const auto withTail = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = good.Bytes();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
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
