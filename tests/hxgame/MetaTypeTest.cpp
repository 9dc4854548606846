/*
 * Loads object-type files and creates objects from the types in them. A type has an id, a base and
 * properties, where the base is either a class or another type, so creating an object means
 * following the bases down to a class. Load writes the bytes into the scratch folder and has the
 * manager read them, and Create makes an object by type name. Other tests cover imported records,
 * files that are refused, and the class schema export.
 */
#include "ObjectsFixture.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "tools/objects/ObjectWriter.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using hxGame::ObjectRef;
using hxTools::NameId;
using hxTools::ObjectTypeFileWriter;
using hxTools::PropertyWriter;
using namespace hxSample;

// Object-type files written into a scratch folder that serves as the "host" device.
class MetaTypeTest : public ObjectsTest {
protected:
    // Members are built before this body runs, so mDir already has its name. The destructor sets
    // the root again before mDir goes, because the FileManager instance outlives the fixture.
    MetaTypeTest() { FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str()); }
    ~MetaTypeTest() override { FileManager::GetInstance().SetDeviceRoot("host", ""); }

    void Load(const std::vector<uint8_t>& bytes)
    {
        mDir.Write("types.omt", bytes);
        Manager().LoadMetaTypes("types.omt");
    }

    SampleAllKinds* Create(const char* type, const char* name)
    {
        // The cast is unchecked, so use this only for types that end in SampleAllKinds. The
        // temporary reference is gone on return; the manager has to keep the object alive.
        return static_cast<SampleAllKinds*>(Manager().CreateObjectByName(type, name, 0).GetPointer());
    }

    ScratchDir mDir;
};

// Faster builds on Fast and changes only Speed, so an object of type Faster gets Speed 9 and keeps
// Count 2 from Fast.
ObjectTypeFileWriter ChainedTypes()
{
    ObjectTypeFileWriter types;
    types.Add(NameId("Fast"), SampleAllKinds::sClassId,
              PropertyWriter().F32("Speed", 5.0f).S32("Count", 2).Text("NameString", "FromType", 64));
    types.Add(NameId("Faster"), NameId("Fast"), PropertyWriter().F32("Speed", 9.0f));
    return types;
}

TEST_F(MetaTypeTest, ChainedTypesApplyTheInnermostPropertiesFirst)
{
    Load(ChainedTypes().Bytes());
    SampleAllKinds* runner = Create("Faster", "Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetClassId(), SampleAllKinds::sClassId);
    // Fast sets 5 first and Faster then overwrites it with 9; the other order would leave 5.
    EXPECT_EQ(runner->mSpeed, 9.0f);
    EXPECT_EQ(runner->mCount, 2);
    EXPECT_STREQ(runner->GetName(), "Runner"); // the given name replaces the type's
    EXPECT_EQ(runner->GetId(), NameId("Runner"));
    EXPECT_EQ(runner->GetMetaTypeId(), NameId("Faster"));
    EXPECT_EQ(runner->mCreates, 1);

    // The last argument is 1 here and 0 in Create; with 1 the manager leaves OnCreate uncalled. No
    // name is passed, so the one from the type stays.
    ObjectRef<hxGame::Object> unnamed = Manager().CreateObject(NameId("Fast"), 77, 1);
    ASSERT_NE(unnamed.GetPointer(), nullptr);
    EXPECT_STREQ(unnamed->GetName(), "FromType");
    EXPECT_EQ(static_cast<SampleAllKinds*>(unnamed.Get())->mCreates, 0); // deferred
}

TEST_F(MetaTypeTest, AnImportedRecordOfATypeWinsOverTheTypeAndWritesTheTypeBack)
{
    Load(ChainedTypes().Bytes());
    hxTools::ObjectFileWriter room;
    room.Add(NameId("Faster"), NameId("Crate"), PropertyWriter().F32("Speed", 1.0f));
    std::vector<uint8_t> bytes = room.Bytes();
    hxCore::MemStream in;
    in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    Manager().ImportObjects(in, nullptr);

    auto* crate = static_cast<SampleAllKinds*>(Manager().FindObject(NameId("Crate")).Get());
    ASSERT_NE(crate, nullptr);
    // Speed goes from 5 to 9 through the types and then to 1 from the record, which is applied
    // last.
    EXPECT_EQ(crate->mSpeed, 1.0f);
    EXPECT_EQ(crate->mCount, 2);
    EXPECT_EQ(crate->mCreates, 1);

    // With a null stream WriteObject only returns the size, which sizes the buffer for the real
    // write below.
    std::vector<uint8_t> written(Manager().WriteObject(nullptr, *crate));
    hxCore::MemStream out;
    out.Open(written.data(), static_cast<uint32_t>(written.size()), 0);
    Manager().WriteObject(&out, *crate);
    // The id is stored low byte first. The top byte is cast before the shift, since a value of 128
    // or more shifted by 24 does not fit a signed int. The expected id is the type's, not that of
    // the class beneath it.
    EXPECT_EQ(written[0] | written[1] << 8 | written[2] << 16 | static_cast<uint32_t>(written[3]) << 24,
              NameId("Faster"));
}

TEST_F(MetaTypeTest, TypesThatLeadBackIntoThemselvesAreRefused)
{
    ObjectTypeFileWriter types;
    types.Add(NameId("Self"), NameId("Self"), PropertyWriter());
    types.Add(NameId("Ping"), NameId("Pong"), PropertyWriter());
    types.Add(NameId("Pong"), NameId("Ping"), PropertyWriter());
    // IntoLoop is not part of the loop itself: its bases run Ping, Pong, Ping and never return to
    // IntoLoop. Looking only for the starting type would not end.
    types.Add(NameId("IntoLoop"), NameId("Ping"), PropertyWriter());
    types.Add(NameId("Sound"), SampleAllKinds::sClassId, PropertyWriter().S32("Count", 4));
    Load(types.Bytes());
    for (const char* refused : {"Self", "Ping", "Pong", "IntoLoop"})
        EXPECT_EQ(Create(refused, refused), nullptr) << refused;
    EXPECT_TRUE(mApp.Logged("ERROR!  Object type 0x")) << mApp.All();
    // Only types that reach a loop are refused; a sound type in the same file still works.
    ASSERT_NE(Create("Sound", "Sound"), nullptr);
    EXPECT_EQ(Create("Sound", "Sound2")->mCount, 4);
}

TEST_F(MetaTypeTest, AFileWhoseSizesDoNotFitIsRefusedWhole)
{
    ObjectTypeFileWriter good;
    good.Add(NameId("Good"), SampleAllKinds::sClassId, PropertyWriter().S32("Count", 1));
    const auto withTail = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = good.Bytes();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The header is a four-byte id and a four-byte body length. Three stray bytes cannot fill it,
    // a body of 3 is too short for the four-byte base id, and 200 exceeds the 4 bytes left.
    const Case cases[] = {
        {"stray bytes", withTail({1, 2, 3})},
        {"body without a base id", withTail({1, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9})},
        {"body past the end", withTail({1, 0, 0, 0, 200, 0, 0, 0, 9, 9, 9, 9})},
    };
    for (const Case& c : cases) {
        mApp.mLines.clear();
        Load(c.bytes);
        EXPECT_TRUE(mApp.Logged("file refused")) << c.what << ": " << mApp.All();
        EXPECT_EQ(Create("Good", c.what), nullptr) << c.what;
    }
}

TEST_F(MetaTypeTest, AMissingFileLoadsNothingAndASecondFileReplacesTheFirst)
{
    Manager().LoadMetaTypes("missing.omt");
    EXPECT_EQ(Create("Fast", "None"), nullptr);

    Load(ChainedTypes().Bytes());
    ObjectTypeFileWriter other;
    other.Add(NameId("Other"), SampleBase::sClassId, PropertyWriter());
    mDir.Write("other.omt", other.Bytes());
    Manager().LoadMetaTypes("other.omt");
    // Loading replaces the whole set of types, so Fast is gone although nothing unloaded it
    // explicitly.
    EXPECT_EQ(Create("Fast", "Old"), nullptr);
    EXPECT_NE(Manager().CreateObjectByName("Other", "New", 0).GetPointer(), nullptr);

    Manager().UnloadMetaTypes();
    EXPECT_EQ(Manager().CreateObjectByName("Other", "Gone", 0).GetPointer(), nullptr);
}

TEST_F(MetaTypeTest, TheClassSchemaIsWrittenToAFile)
{
    EXPECT_NE(Manager().ExportClassSchema("host:schema.xml"), 0);
    std::ifstream file(mDir.Name() + "/schema.xml");
    std::stringstream text;
    text << file.rdbuf();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(text.str().rfind("<ClassList>\n", 0), 0u);
    EXPECT_NE(text.str().find("<Class Name=\"SampleLeaf\""), std::string::npos);
    EXPECT_EQ(Manager().ExportClassSchema("nodevice:schema.xml"), 0);
}

} // namespace
} // namespace hxTest
