/*
 * Drives the Lua manager: which globals scripts can see, how files and buffers are run, what a
 * failure logs, and how the class bindings check their userdata. Script files go into a scratch
 * folder and are loaded by name through the "script" resource handler, while buffers go straight
 * to RunBuffer; both report by setting globals that the tests read back. The manager is a
 * singleton, so a test that depends on a global starting empty clears it first. Between calls the
 * Lua stack holds one entry, the traceback function, and helpers that push values must pop them
 * again.
 */
#include "ObjectsFixture.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Scripting/LuaBinding.h"
#include "hxgame/Scripting/LuaManager.h"
#include "hxgame/Scripting/ScriptResource.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace hxTest {

namespace {

using hxGame::LuaManager;
using namespace hxSample;

// Script files in a scratch folder, served by the "script" handler; scripts report through globals.
class ScriptingTest : public ObjectsTest {
protected:
    // The device root and the handler belong to singletons that outlast the test, so the
    // destructor has to undo both.
    ScriptingTest()
    {
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        ResourceManager::GetInstance().RegisterHandler(
            "script", std::make_unique<hxCore::GenericResHandler<hxGame::ScriptResource>>());
    }
    ~ScriptingTest() override
    {
        // Scripts are released first, while the handler that serves them is still registered.
        Lua().ReleaseScripts();
        EXPECT_EQ(lua_gettop(State()), 1); // the traceback function alone
        ResourceManager::GetInstance().UnregisterHandler("script");
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    static LuaManager& Lua() { return LuaManager::GetInstance(); }
    static lua_State* State() { return Lua().GetState(); }

    // Gives a global as text: "nil" when it is unset, the text of a string or number, and
    // otherwise the type name, such as "table" or "function", because lua_tostring returns null
    // for those.
    static std::string Global(const char* name)
    {
        lua_getglobal(State(), name);
        const char* value = lua_isnil(State(), -1) ? "nil" : lua_tostring(State(), -1);
        // The text is copied before the pop, since Lua may free a string once it has left the
        // stack.
        std::string text = value != nullptr ? value : lua_typename(State(), lua_type(State(), -1));
        lua_pop(State(), 1);
        return text;
    }

    // An object userdata of the named class, as the binding expects it: the object pointer at its start.
    static void PushObject(const char* className, void* object)
    {
        *static_cast<void**>(lua_newuserdata(State(), sizeof(void*))) = object;
        // The metatable found under the class name marks the userdata as that class; ToString
        // refuses one that carries another class's metatable.
        luaL_getmetatable(State(), className);
        lua_setmetatable(State(), -2);
    }

    // As a member it outlives the destructor's body, so the device root is reset before the folder
    // object goes.
    ScratchDir mDir;
};

TEST_F(ScriptingTest, OnlyTheNamedLibrariesAreOpenAndAssertIsRenamed)
{
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(lua_gettop(State()), 1);
    for (const char* present : {"coroutine", "table", "string", "math"})
        EXPECT_EQ(Global(present), "table") << present;
    EXPECT_EQ(Global("HXASSERT"), "function");
    for (const char* absent : {"assert", "io", "os", "package", "debug"})
        EXPECT_EQ(Global(absent), "nil") << absent;
}

TEST_F(ScriptingTest, ScriptsReachNoLoaderButTheCheckedOneAndNoDebugLibrary)
{
    // Each tries a way round the script reader; "found" tells what it reached.
    const char* attempts[] = {
        "found = loadstring",
        "found = load",
        "found = dofile",
        "found = loadfile",
        "found = debug",
        "found = string.dump",
        "found = ('text').dump",
        "found = getmetatable('').__index.dump",
        "found = rawget(_G, 'loadstring')",
        "found = getfenv(0).load",
        "found = getfenv(print).loadfile",
        "found = newproxy", // makes userdata whose finaliser a script chooses
    };
    for (const std::string attempt : attempts) {
        // The chunk itself must succeed. If it failed, found would keep an earlier value and the
        // check below would say nothing about this attempt.
        EXPECT_EQ(Lua().RunBuffer(attempt.data(), attempt.size(), "attempt"), 1) << attempt << mApp.All();
        EXPECT_EQ(Global("found"), "nil") << attempt;
    }
    // The message handler keeps its traceback all the same.
    const std::string failing = "local function inner() error('deep') end inner()";
    EXPECT_EQ(Lua().RunBuffer(failing.data(), failing.size(), "failing"), 0);
    EXPECT_TRUE(mApp.Logged("stack traceback")) << mApp.All();
}

TEST_F(ScriptingTest, AFinaliserThatRaisesIsLoggedWhenScriptsAreReleased)
{
    // Two, so the collection must go on past the first failure.
    for (int i = 0; i < 2; ++i) {
        lua_newuserdata(State(), 1);
        lua_newtable(State());
        lua_pushcfunction(State(), [](lua_State* state) { return luaL_error(state, "finaliser failed"); });
        lua_setfield(State(), -2, "__gc");
        lua_setmetatable(State(), -2);
        // After the pop nothing refers to the userdata, so the next full collection runs its
        // finaliser.
        lua_pop(State(), 1);
    }
    Lua().ReleaseScripts();
    EXPECT_EQ(lua_gettop(State()), 1);
    EXPECT_TRUE(mApp.Logged("finaliser failed")) << mApp.All();
    // Nothing is left for a later, unprotected collection.
    lua_gc(State(), LUA_GCCOLLECT, 0);
    // A chunk that runs to its end shows that the state still works after the failed finalisers.
    const std::string next = "released = 'ran'";
    EXPECT_EQ(Lua().RunBuffer(next.data(), next.size(), "next"), 1);
    EXPECT_EQ(Global("released"), "ran");
}

TEST_F(ScriptingTest, EveryRegisteredClassHasItsTypeAndToString)
{
    // SerialisedFirst and Bare are registered by other tests of this program.
    for (const char* name : {"SampleBase", "SampleAllKinds", "SampleLeaf", "SerialisedFirst", "Bare"}) {
        SCOPED_TRACE(name);
        // The class's global table is also the metatable of its objects. For SampleBase the second
        // check reads HXASSERT(getmetatable(obj) == SampleBase).
        const std::string check = std::string("HXASSERT(type(") + name +
                                  ") == 'table'); HXASSERT(getmetatable(obj) == " + name + "); text = tostring(obj)";
        int object = 0;
        PushObject(name, &object);
        lua_setglobal(State(), "obj");
        ASSERT_EQ(Lua().RunBuffer(check.data(), check.size(), "check"), 1) << mApp.All();
        char expected[96];
        // The text must show the pointer stored in the userdata, not the address of the userdata
        // itself.
        std::snprintf(expected, sizeof(expected), "%s (%p)", name, static_cast<void*>(&object));
        EXPECT_EQ(Global("text"), expected);
    }
}

TEST_F(ScriptingTest, ToStringRefusesOtherUserdataAndValues)
{
    int object = 0;
    // Calls ToString in protected mode, because a refused argument raises a Lua error. The result
    // is 0 when the argument was accepted.
    const auto callOn = [&](auto pushArgument) {
        lua_pushcfunction(State(), &hxGame::LuaBinding<SampleBase>::ToString);
        pushArgument();
        const int result = lua_pcall(State(), 1, 1, 0);
        // One value is left either way, the text or the error message, so a single pop balances
        // the stack.
        lua_pop(State(), 1);
        return result;
    };
    EXPECT_EQ(callOn([&] { PushObject("SampleBase", &object); }), 0);
    EXPECT_NE(callOn([&] { PushObject("SampleLeaf", &object); }), 0);
    EXPECT_NE(callOn([&] { lua_newuserdata(State(), 1); }), 0);
    EXPECT_NE(callOn([&] { lua_newtable(State()); }), 0);
}

TEST_F(ScriptingTest, TheThreeFileFormsRunOrNot)
{
    // Files without the .lua ending carry this many bytes ahead of their text. The loader skips
    // them, and a file that holds nothing more fails.
    const std::string header(hxGame::ScriptResource::kHeaderSize, 'H');
    struct Case {
        const char* file;
        std::string contents;
        int result;
        const char* ran;
    } cases[] = {
        {"plain.lua", "ran = 'plain'\n", 1, "plain"},
        {"shout.LUA", "ran = 'shout'\n", 1, "shout"},
        {"marked.lua", "--[e] ran = 'marked'\n", 1, "nil"},
        {"markedcaps.lua", "--[E] ran = 'markedcaps'\n", 1, "nil"},
        {"headed.bin", header + "ran = 'headed'\n", 1, "headed"},
        {"empty.lua", "", 0, "nil"},
        {"short.bin", header, 0, "nil"}, // header and no final byte
        {"missing.lua", "", 0, "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string onDisk = c.file; // the file manager lower-cases every path
        std::transform(onDisk.begin(), onDisk.end(), onDisk.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (onDisk != "missing.lua")
            mDir.Write("script/" + onDisk, c.contents);
        // Clears what the previous case set, so ran speaks for this file alone.
        lua_pushnil(State());
        lua_setglobal(State(), "ran");
        EXPECT_EQ(Lua().LoadScript(c.file), c.result);
        EXPECT_EQ(Global("ran"), c.ran);
    }
    EXPECT_TRUE(mApp.Logged("ERROR!  Script"));
}

TEST_F(ScriptingTest, AScriptRunsOnceAndKeepsOneReference)
{
    // The script counts its own runs: a second run would make count 2, so "1" shows that the
    // second LoadScript only reported success.
    mDir.Write("script/count.lua", "count = (count or 0) + 1\n");
    lua_pushnil(State());
    lua_setglobal(State(), "count");
    EXPECT_EQ(Lua().LoadScript("count.lua"), 1);
    EXPECT_EQ(Lua().LoadScript("count.lua"), 1);
    EXPECT_EQ(Global("count"), "1");

    ResourceManager& resources = ResourceManager::GetInstance();
    hxCore::Resource* script = resources.Load("script", "count.lua");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetRefCount(), 2); // the manager's and ours
    // Gives back the reference that Load took; the one the manager holds stays until
    // ReleaseScripts.
    resources.Release(script);
}

TEST_F(ScriptingTest, AScriptThatFailedFailsAgainAndKeepsNoReference)
{
    // The first text compiles and fails while running, the second does not compile at all; both
    // must count as failed.
    for (const char* bad : {"error('boom')\n", "this is not lua\n"}) {
        SCOPED_TRACE(bad);
        mDir.Write("script/bad.lua", bad);
        EXPECT_EQ(Lua().LoadScript("bad.lua"), 0);
        EXPECT_EQ(Lua().LoadScript("bad.lua"), 0) << "run again, not taken as done";
        ResourceManager& resources = ResourceManager::GetInstance();
        hxCore::Resource* script = resources.Load("script", "bad.lua");
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetRefCount(), 1); // ours alone
        resources.Release(script);
    }
}

TEST_F(ScriptingTest, AFailedChunkIsLoggedAndTheStateStaysUsable)
{
    for (const std::string bad : {"error('boom')", "this is not lua"}) {
        EXPECT_EQ(Lua().RunBuffer(bad.data(), bad.size(), "bad"), 0);
        EXPECT_EQ(lua_gettop(State()), 1);
    }
    // A precompiled chunk is refused before the loader sees it.
    std::string dumped;
    // The C API can still compile text that scripts have no loader for. This leaves the function
    // on the stack without running it, ready to be dumped.
    ASSERT_EQ(luaL_loadstring(State(), "after = 'dumped'"), 0);
    lua_dump(
        State(),
        [](lua_State*, const void* bytes, size_t size, void* out) {
            // lua_dump may deliver the chunk in several pieces, so each is appended; returning 0
            // tells it to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
            return 0;
        },
        &dumped);
    lua_pop(State(), 1);
    EXPECT_EQ(Lua().RunBuffer(dumped.data(), dumped.size(), "dumped"), 0);
    // An unset global shows that no part of the dumped chunk ran.
    EXPECT_EQ(Global("after"), "nil");
    EXPECT_TRUE(mApp.Logged("ERROR!  Script dumped is precompiled"));

    EXPECT_TRUE(mApp.Logged("boom"));
    EXPECT_TRUE(mApp.Logged("stack traceback")); // the message handler ran
    const std::string good = "after = 'yes'";
    EXPECT_EQ(Lua().RunBuffer(good.data(), good.size(), "good"), 1);
    EXPECT_EQ(Global("after"), "yes");
}

} // namespace
} // namespace hxTest
