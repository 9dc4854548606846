#include "ObjectsFixture.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Scripting/LuaManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace hxTest {

// A class whose property table is built before its registrar runs.
class SerialisedFirst : public hxGame::Object {
    HX_CLASS(SerialisedFirst)

public:
    static void DeclareProperties(hxGame::Serialiser<SerialisedFirst>& table)
    {
        table.Add(std::make_unique<hxGame::Serialise_S32<SerialisedFirst>>("Value", &SerialisedFirst::mValue, 0, 0, 9,
                                                                           "none"));
    }
    int32_t mValue = 0;
};
// The order of these two lines makes the case: the table asks for a record that the class
// registration has not filled yet. RecordsHoldWhatTheRegistrarsGave checks the outcome.
HX_REGISTER_PROPERTIES(SerialisedFirst)
HX_REGISTER_CLASS(SerialisedFirst, hxGame::Object, nullptr)

namespace {

using hxGame::ClassFactory;
using hxGame::ObjectManager;
using namespace hxSample;

// Script binding stand-ins: they record what the registry calls.
std::vector<std::string> sScriptCalls;
// Adds up the stack entries popped, not the calls made.
int sPops = 0;
// The returned number stands for a script table. The registry hands it on to the method functions,
// so 7 here and 3 below show whose table each of them was given.
int RegisterChild()
{
    sScriptCalls.push_back("register child");
    return 7;
}
int RegisterAlone()
{
    sScriptCalls.push_back("register alone");
    return 3;
}
// Each of these notes the table it was asked to fill. A parent adds its methods to the child's
// table, so ParentMethods is expected to record 7 too.
void ChildMethods(int table) { sScriptCalls.push_back("child " + std::to_string(table)); }
void ParentMethods(int table) { sScriptCalls.push_back("parent " + std::to_string(table)); }
void TopMethods(int table) { sScriptCalls.push_back("top " + std::to_string(table)); }
// Counts, then really pops: the Lua stack has to be balanced for the check on its height.
void Pop(int count)
{
    sPops += count;
    hxGame::LuaManager::PopScriptStack(count);
}

// The chain runs ScriptChild, ScriptParent, ScriptGap, ScriptTop, hxGame::Object. ScriptGap has no
// method function, so the walk up from ScriptChild stops there and TopMethods must never be
// called. Only ScriptChild and ScriptAlone have a function that registers a script type.
const hxGame::ClassRegistrar sTop("ScriptTop", "hxGame::Object", nullptr, nullptr, &TopMethods, nullptr);
const hxGame::ClassRegistrar sGap("ScriptGap", "ScriptTop", nullptr, nullptr, nullptr, nullptr);
const hxGame::ClassRegistrar sParent("ScriptParent", "ScriptGap", nullptr, nullptr, &ParentMethods, nullptr);
const hxGame::ClassRegistrar sChild("ScriptChild", "ScriptParent", nullptr, &RegisterChild, &ChildMethods, nullptr);
const hxGame::ClassRegistrar sAlone("ScriptAlone", "hxGame::Object", nullptr, &RegisterAlone, nullptr, nullptr);

std::string Text(hxCore::MemStream& stream)
{
    // The position after writing is the length, so it is taken before the rewind. The length is
    // passed on because the stream's bytes need not end in a zero.
    const int32_t size = stream.Tell();
    stream.Seek(0, 0);
    return std::string(reinterpret_cast<const char*>(stream.GetCurrentPointer()), static_cast<size_t>(size));
}

using ClassRegistryTest = ObjectsTest;

TEST_F(ClassRegistryTest, ClassIdsAreNameIdsAndIsAWalksTheBaseChain)
{
    // The id is the checksum of the full name, namespace included.
    EXPECT_EQ(hxGame::Object::sClassId, CRC32String("hxGame::Object"));
    EXPECT_EQ(SampleLeaf::sClassId, CRC32String("SampleLeaf"));

    SampleLeaf* leaf = Make<SampleLeaf>("Leaf");
    SampleBase* base = Make<SampleBase>("Base");
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->GetClassName(), "SampleLeaf");
    EXPECT_EQ(leaf->GetClassId(), SampleLeaf::sClassId);
    struct Case {
        uint32_t classId;
        int leafIs;
        int baseIs;
    };
    // SampleLeaf derives from SampleAllKinds, that from SampleBase, and that from hxGame::Object.
    // The leaf is all four, the base only the last two. SerialisedFirst shares just the root with
    // them, so both answer 0.
    const Case cases[] = {
        {SampleLeaf::sClassId, 1, 0},     {SampleAllKinds::sClassId, 1, 0},  {SampleBase::sClassId, 1, 1},
        {hxGame::Object::sClassId, 1, 1}, {SerialisedFirst::sClassId, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leaf->IsA(c.classId), c.leafIs) << std::hex << c.classId;
        EXPECT_EQ(base->IsA(c.classId), c.baseIs) << std::hex << c.classId;
    }
}

TEST_F(ClassRegistryTest, RecordsHoldWhatTheRegistrarsGave)
{
    const ClassFactory& classes = ClassFactory::GetInstance();
    EXPECT_EQ(classes.FindClass(CRC32String("NoSuchClass")), nullptr);

    const hxGame::ClassInfo* leaf = classes.FindClass(SampleLeaf::sClassId);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->mBaseClassId, SampleAllKinds::sClassId);
    EXPECT_STREQ(leaf->mpCategory, "Visible");
    // SampleLeaf has no table of its own; the record does not borrow that of its base class.
    EXPECT_EQ(leaf->mpSerialiser, nullptr);
    EXPECT_STREQ(classes.FindClass(SampleBase::sClassId)->mpCategory, "none");

    // Table first, registrar second: still one complete record.
    const hxGame::ClassInfo* first = classes.FindClass(SerialisedFirst::sClassId);
    ASSERT_NE(first, nullptr);
    // The table comes from the property registration, the create function and the base id from the
    // class registration. Finding all three shows that neither wiped what the other left.
    EXPECT_NE(first->mpSerialiser, nullptr);
    EXPECT_NE(first->mCreate, nullptr);
    EXPECT_EQ(first->mBaseClassId, hxGame::Object::sClassId);
}

TEST_F(ClassRegistryTest, RegisteringAgainKeepsTableAndInstanceCount)
{
    // A live instance makes the count at least 1, so a second registration that reset it to 0
    // would be noticed.
    Make<SampleAllKinds>("Counted");
    ClassFactory& classes = ClassFactory::GetInstance();
    hxGame::ClassInfo* info = classes.FindClass(SampleAllKinds::sClassId);
    hxGame::SerialiserBase* table = info->mpSerialiser;
    const int live = info->mLiveInstances;
    classes.RegisterClass("SampleAllKinds", "SampleBase", &SampleAllKinds::Create,
                          &hxGame::LuaBinding<SampleAllKinds>::Register,
                          &hxGame::LuaBinding<SampleAllKinds>::AddMethods, "Visible");
    EXPECT_EQ(info->mpSerialiser, table);
    EXPECT_EQ(info->mLiveInstances, live);
}

TEST_F(ClassRegistryTest, ManagersComeAndGoWhileClassesStay)
{
    // No stream is given, as only the returned size matters. It is the yardstick for the objects
    // made under later managers.
    const uint32_t size = Manager().WriteObject(nullptr, *Make<SampleAllKinds>("First"));
    const hxGame::SerialiserBase* table =
        ClassFactory::GetInstance().FindClass(SerialisedFirst::sClassId)->mpSerialiser;
    // The second round shows that a table which was emptied and refilled once can go through it
    // again.
    for (int round = 0; round < 2; ++round) {
        ObjectManager::Shutdown();
        // A manager's end empties the property tables; the records stay for the next one.
        EXPECT_EQ(table->Find(CRC32String("Value")), nullptr);
        ObjectManager::Initialise(new ObjectManager);
        EXPECT_NE(table->Find(CRC32String("Value")), nullptr);
        SampleAllKinds* again = Make<SampleAllKinds>("Again");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Manager().WriteObject(nullptr, *again), size); // tables filled once, not twice
    }
}

TEST_F(ClassRegistryTest, ScriptTypesGetTheirMethodsUpToTheFirstAncestorWithout)
{
    // Script types are registered while a manager initialises. The old one has to go first, and
    // the records are cleared in between so that they show this one start alone.
    ObjectManager::Shutdown();
    sScriptCalls.clear();
    sPops = 0;
    ClassFactory::GetInstance().SetScriptStackPop(&Pop);
    ObjectManager::Initialise(new ObjectManager);
    // The real pop function is put back before the checks, so later tests do not count into sPops.
    ClassFactory::GetInstance().SetScriptStackPop(&hxGame::LuaManager::PopScriptStack);

    // The order in which the registry visits its classes is not part of the contract, so the calls
    // are compared sorted. No "top" appears, because the walk ended at ScriptGap.
    std::sort(sScriptCalls.begin(), sScriptCalls.end());
    EXPECT_EQ(sScriptCalls, (std::vector<std::string>{"child 7", "parent 7", "register alone", "register child"}));
    // Two tables for each class with a script type, the real bindings' too; none left behind.
    EXPECT_EQ(sPops % 2, 0);
    // ScriptChild and ScriptAlone account for 2 * 2 = 4 entries. More than that means the sample
    // classes with real bindings were registered too.
    EXPECT_GT(sPops, 4);
    EXPECT_EQ(lua_gettop(hxGame::LuaManager::GetInstance().GetState()), 1);
}

TEST_F(ClassRegistryTest, SchemaListsEveryClassWithItsChainOfProperties)
{
    hxCore::MemStream out;
    ASSERT_TRUE(out.Create(nullptr, 0, 1, 16, 0));
    ClassFactory::GetInstance().WriteClassList(out);
    const std::string xml = Text(out);
    out.Close();

    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // closing tag with its line break is 13 characters long.
    EXPECT_EQ(xml.rfind("<ClassList>\n", 0), 0u);
    EXPECT_EQ(xml.substr(xml.size() - 13), "</ClassList>\n");
    // The root class has no base to name and writes "ABC" there. The closing tag follows at once,
    // so NameString is its one property.
    EXPECT_NE(xml.find("\t<Class Name=\"hxGame::Object\" Concrete=\"hxGame::Object\" Base=\"ABC\" Metadata=\"none\">\n"
                       "\t\t<Variable Name=\"NameString\" Type=\"String\" Length=\"64\" Default=\"Unknown\" "
                       "Semantic=\"NAME\" Metadata=\"HIDDEN\"/>\n\t</Class>\n"),
              std::string::npos);

    const size_t begin = xml.find("\t<Class Name=\"SampleAllKinds\" Concrete=\"SampleAllKinds\" Base=\"SampleBase\" "
                                  "Metadata=\"Visible\">\n");
    ASSERT_NE(begin, std::string::npos);
    // Cutting at the first closing tag keeps the searches below from matching another class's
    // lines.
    const std::string block = xml.substr(begin, xml.find("\t</Class>\n", begin) - begin);
    // A class lists its own properties first and then those of each ancestor. The last entry is
    // just the start of a line, since the root's property was compared in full above.
    const char* expected[] = {
        "\t\t<Variable Name=\"Flag\" Type=\"Bool\" Default=\"false\" Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Mode\" Type=\"Enum\" Default=\"Off\" Metadata=\"none\">\n"
        "\t\t\t<Enum Name=\"Off\" Value=\"0\"/>\n\t\t\t<Enum Name=\"On\" Value=\"1\"/>\n\t\t</Variable>\n",
        "\t\t<Variable Name=\"Model\" Type=\"Asset\" Length=\"64\" Default=\"default.mdl\" Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Tag\" Type=\"String\" Length=\"8\" Default=\"\" Metadata=\"TEMPLATE\"/>\n",
        "\t\t<Variable Name=\"Offset\" Type=\"Vector\" X=\"0.000000\" Y=\"1.000000\" Z=\"0.000000\" "
        "Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Position\" Type=\"Vector\" Semantic=\"POSITION\" Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Size\" Type=\"Vector\" Semantic=\"BOUNDS\" Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Tint\" Type=\"Colour\" R=\"1.000000\" G=\"1.000000\" B=\"1.000000\" A=\"1.000000\" "
        "Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Target\" Type=\"ObjRef\" ClassType=\"SampleBase\" Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"SpawnClass\" Type=\"Class\" ClassType=\"SampleBase\" Metadata=\"none\"/>\n",
        // the base class's properties, then the root's
        "\t\t<Variable Name=\"Speed\" Type=\"Float\" Min=\"0.000000\" Max=\"10.000000\" Default=\"1.500000\" "
        "Metadata=\"none\"/>\n",
        "\t\t<Variable Name=\"Count\" Type=\"Int\" Min=\"-5\" Max=\"5\" Default=\"3\" Metadata=\"\"/>\n",
        "\t\t<Variable Name=\"NameString\"",
    };
    // Each line must be found no earlier than the one before it, so the order is checked as well
    // as the presence.
    size_t previous = 0;
    for (const char* line : expected) {
        const size_t at = block.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GE(at, previous) << line;
        previous = at;
    }
}

} // namespace
} // namespace hxTest
