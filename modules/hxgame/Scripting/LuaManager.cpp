#include "hxgame/Scripting/LuaManager.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Scripting/ScriptResource.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

namespace hxGame {

namespace {

void* Allocate(void*, void* block, size_t, size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

int Panic(lua_State* state)
{
    hxCore::Print("ERROR!  Lua panic: %s\n", lua_tostring(state, -1));
    lua_pop(state, 1);
    return 0;
}

// The message handler of every protected call: the message with a stack traceback. The traceback
// function is its upvalue, as scripts have no debug library.
int Traceback(lua_State* state)
{
    if (!lua_isfunction(state, lua_upvalueindex(1)))
        return 1;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 2);
    lua_call(state, 2, 1);
    return 1;
}

// Globals that compile or read code past the checked script reader, or reach the state's internals
// ("newproxy" makes userdata with a finaliser of the script's choosing).
constexpr const char* kClosedGlobals[] = {"loadstring", "load", "dofile", "loadfile", "newproxy", LUA_DBLIBNAME};

int CollectGarbage(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

// A finaliser that raises stops a full collection at that object, so the collection is run until it
// ends; each failure drops the finaliser that raised. The limit stops finalisers that make new ones.
constexpr int kMaxFinaliserErrors = 64;

} // namespace

LuaManager& LuaManager::GetInstance()
{
    static LuaManager manager;
    return manager;
}

LuaManager::LuaManager() : mpState(lua_newstate(&Allocate, nullptr))
{
    if (mpState == nullptr) {
        hxCore::Print("ERROR!  Could not create the Lua state\n");
        return;
    }
    lua_atpanic(mpState, &Panic);
    OpenLibraries();
    lua_getglobal(mpState, LUA_DBLIBNAME);
    lua_getfield(mpState, -1, "traceback");
    lua_pushcclosure(mpState, &Traceback, 1);
    lua_remove(mpState, -2);
    mErrorHandler = lua_gettop(mpState);
    CloseUnsafeGlobals();
    ClassFactory::GetInstance().SetScriptStackPop(&LuaManager::PopScriptStack);
}

LuaManager::~LuaManager() { ReleaseExecuted(); }

void LuaManager::OpenLibraries()
{
    // Called rather than run directly, so the tables the openers push leave the stack empty.
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_debug};
    const char* names[] = {"", LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_MATHLIBNAME, LUA_DBLIBNAME};
    for (size_t i = 0; i < std::size(openers); ++i) {
        lua_pushcfunction(mpState, openers[i]);
        lua_pushstring(mpState, names[i]);
        lua_call(mpState, 1, 0);
    }
    // Scripts assert through HXASSERT; the plain name stays free.
    lua_getglobal(mpState, "assert");
    lua_setglobal(mpState, "HXASSERT");
    lua_pushnil(mpState);
    lua_setglobal(mpState, "assert");
}

void LuaManager::CloseUnsafeGlobals()
{
    for (const char* name : kClosedGlobals) {
        lua_pushnil(mpState);
        lua_setglobal(mpState, name);
    }
    // One string table serves both "string.dump" and the strings' own methods.
    lua_getglobal(mpState, LUA_STRLIBNAME);
    lua_pushnil(mpState);
    lua_setfield(mpState, -2, "dump");
    lua_pop(mpState, 1);
}

int LuaManager::RunBuffer(const char* text, size_t size, const char* name)
{
    if (mpState == nullptr)
        return 0;
    // The loader does not verify precompiled chunks, and bad ones can crash it: only text runs.
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        hxCore::Print("ERROR!  Script %s is precompiled; only Lua text is run\n", name);
        return 0;
    }
    if (luaL_loadbuffer(mpState, text, size, name) == 0 && lua_pcall(mpState, 0, 0, mErrorHandler) == 0)
        return 1;
    const char* message = lua_tostring(mpState, -1);
    hxCore::Print("ERROR!  Script %s failed: %s\n", name, message != nullptr ? message : "(no message)");
    lua_settop(mpState, mErrorHandler);
    return 0;
}

int LuaManager::LoadScript(const char* name)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    auto* script = static_cast<ScriptResource*>(resources.Load("script", name));
    if (script == nullptr)
        return 0;
    if (!script->IsRunnable() || std::find(mExecuted.begin(), mExecuted.end(), script) != mExecuted.end()) {
        resources.Release(script);
        return 1;
    }
    // Listed while it runs, so a load of itself from within does not run it again.
    mExecuted.push_back(script);
    if (RunBuffer(script->GetData(), script->GetSize(), name) != 0)
        return 1;
    // A failed script is not done: it runs (and fails) again when asked, and keeps no reference.
    const auto it = std::find(mExecuted.begin(), mExecuted.end(), script);
    if (it != mExecuted.end()) {
        mExecuted.erase(it);
        resources.Release(script);
    }
    return 0;
}

void LuaManager::ReleaseScripts()
{
    if (mpState != nullptr) {
        lua_settop(mpState, mErrorHandler);
        // Protected: an error raised by a finaliser would otherwise reach the panic function.
        for (int errors = 0; errors < kMaxFinaliserErrors && lua_cpcall(mpState, &CollectGarbage, nullptr) != 0;
             ++errors) {
            const char* message = lua_tostring(mpState, -1);
            hxCore::Print("ERROR!  A finaliser failed: %s\n", message != nullptr ? message : "(no message)");
            lua_settop(mpState, mErrorHandler);
        }
    }
    ReleaseExecuted();
}

void LuaManager::ReleaseExecuted()
{
    for (ScriptResource* script : mExecuted)
        ResourceManager::GetInstance().Release(script);
    mExecuted.clear();
}

void LuaManager::PopScriptStack(int count)
{
    const LuaManager& manager = GetInstance();
    if (manager.mpState == nullptr)
        return;
    // Never below the traceback function, whatever a register function left.
    const int above = lua_gettop(manager.mpState) - manager.mErrorHandler;
    lua_pop(manager.mpState, std::clamp(count, 0, std::max(above, 0)));
}

} // namespace hxGame
