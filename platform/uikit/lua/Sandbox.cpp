#include "platform/uikit/lua/Sandbox.h"

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace hxUiKit {

namespace {

constexpr int kHookInterval = 1000;

// The state's allocator is the sandbox's own, with the sandbox as its user data.
Sandbox& Owner(lua_State* state)
{
    void* sandbox = nullptr;
    lua_getallocf(state, &sandbox);
    return *static_cast<Sandbox*>(sandbox);
}

// The base library's members that compile code, reach other environments or the collector.
constexpr const char* kClosedBase[] = {"load",           "loadstring", "loadfile", "dofile", "getfenv", "setfenv",
                                       "collectgarbage", "newproxy",   "print",    "module", "require"};
// Pattern matchers recurse on the C stack; dump writes bytecode.
constexpr const char* kClosedString[] = {"find", "match", "gmatch", "gsub", "dump"};

int CappedRepeat(lua_State* state)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const lua_Number count = luaL_checknumber(state, 2);
    if (count <= 0 || length == 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    if (count * static_cast<lua_Number>(length) > static_cast<lua_Number>(Sandbox::kMaxRepeat))
        return luaL_error(state, "string.rep result longer than %d bytes", static_cast<int>(Sandbox::kMaxRepeat));
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (int i = 0; i < static_cast<int>(count); ++i)
        luaL_addlstring(&buffer, text, length);
    luaL_pushresult(&buffer);
    return 1;
}

// math.random over the view's own generator, so one movie cannot see or steer another's numbers.
int Random(lua_State* state)
{
    auto* seed = static_cast<std::uint32_t*>(lua_touserdata(state, lua_upvalueindex(1)));
    *seed = *seed * 1664525u + 1013904223u;
    const double unit = static_cast<double>(*seed >> 8) / static_cast<double>(1u << 24);
    const int top = lua_gettop(state);
    if (top == 0) {
        lua_pushnumber(state, unit);
        return 1;
    }
    const int low = top >= 2 ? luaL_checkint(state, 1) : 1;
    const int high = luaL_checkint(state, top >= 2 ? 2 : 1);
    luaL_argcheck(state, low <= high, top, "interval is empty");
    lua_pushnumber(state, low + static_cast<int>(unit * (static_cast<double>(high) - low + 1)));
    return 1;
}

int RandomSeed(lua_State* state)
{
    *static_cast<std::uint32_t*>(lua_touserdata(state, lua_upvalueindex(1))) =
        static_cast<std::uint32_t>(luaL_checkint(state, 1));
    return 0;
}

void CloseMembers(lua_State* state, const char* table, const char* const* names, std::size_t count)
{
    if (table)
        lua_getglobal(state, table);
    else
        lua_pushvalue(state, LUA_GLOBALSINDEX);
    for (std::size_t i = 0; i < count; ++i) {
        lua_pushnil(state);
        lua_setfield(state, -2, names[i]);
    }
    lua_pop(state, 1);
}

struct Entry {
    Sandbox::Body body;
};

int RunEntry(lua_State* state)
{
    auto* entry = static_cast<Entry*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    return entry->body(state);
}

} // namespace

Sandbox::Sandbox(std::uint32_t randomSeed, Clock clock) : mClock(std::move(clock))
{
    mpState = lua_newstate(&Sandbox::Allocate, this);
    if (!mpState)
        return;
    OpenLibraries(randomSeed);
    // The entry function is made once: a protected call of it allocates nothing.
    lua_pushcfunction(mpState, &RunEntry);
    mEntryRef = luaL_ref(mpState, LUA_REGISTRYINDEX);
    lua_sethook(mpState, &Sandbox::CountHook, LUA_MASKCOUNT, kHookInterval);
}

Sandbox::~Sandbox()
{
    if (mpState)
        lua_close(mpState);
}

void Sandbox::OpenLibraries(std::uint32_t randomSeed)
{
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    const char* names[] = {"", LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_MATHLIBNAME};
    for (std::size_t i = 0; i < std::size(openers); ++i) {
        lua_pushcfunction(mpState, openers[i]);
        lua_pushstring(mpState, names[i]);
        lua_call(mpState, 1, 0);
    }
    CloseMembers(mpState, nullptr, kClosedBase, std::size(kClosedBase));
    CloseMembers(mpState, LUA_STRLIBNAME, kClosedString, std::size(kClosedString));
    lua_getglobal(mpState, LUA_STRLIBNAME);
    lua_pushcfunction(mpState, &CappedRepeat);
    lua_setfield(mpState, -2, "rep");
    lua_pop(mpState, 1);
    // Every table and string function checks the clock before its C work (Metered).
    for (const char* library : {LUA_TABLIBNAME, LUA_STRLIBNAME}) {
        lua_getglobal(mpState, library);
        lua_pushnil(mpState);
        while (lua_next(mpState, -2)) {
            lua_pushcclosure(mpState, &Sandbox::Metered, 1);
            lua_pushvalue(mpState, -2);
            lua_insert(mpState, -2);
            lua_rawset(mpState, -4);
        }
        lua_pop(mpState, 1);
    }
    // Strings index the string table through a metatable scripts could otherwise change.
    lua_pushliteral(mpState, "");
    lua_getmetatable(mpState, -1);
    lua_pushliteral(mpState, "locked");
    lua_setfield(mpState, -2, "__metatable");
    lua_pop(mpState, 2);

    lua_getglobal(mpState, LUA_MATHLIBNAME);
    auto* seed = static_cast<std::uint32_t*>(lua_newuserdata(mpState, sizeof(std::uint32_t)));
    *seed = randomSeed;
    lua_pushvalue(mpState, -1);
    lua_pushcclosure(mpState, &Random, 1);
    lua_setfield(mpState, -3, "random");
    lua_pushcclosure(mpState, &RandomSeed, 1);
    lua_setfield(mpState, -2, "randomseed");
    lua_pop(mpState, 1);
}

void* Sandbox::Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* sandbox = static_cast<Sandbox*>(user);
    if (newSize == 0) {
        std::free(block);
        sandbox->mUsed -= block ? oldSize : 0;
        return nullptr;
    }
    const std::size_t held = block ? oldSize : 0;
    // Shrinking must never fail; growing past the limit does, which Lua reports as a memory error.
    if (newSize > held && sandbox->mUsed - held + newSize > kMemoryLimit)
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved)
        sandbox->mUsed = sandbox->mUsed - held + newSize;
    return moved;
}

// Past a limit the hook fires at every instruction, so a script's own pcall cannot swallow the error:
// the first instruction outside the protected call raises it again.
void Sandbox::CountHook(lua_State* state, lua_Debug*)
{
    Sandbox& sandbox = Owner(state);
    sandbox.mInstructions += kHookInterval;
    if (sandbox.mInstructions > kInstructionLimit) {
        lua_sethook(state, &Sandbox::CountHook, LUA_MASKCOUNT, 1);
        luaL_error(state, "more than %d instructions", static_cast<int>(kInstructionLimit));
    }
    sandbox.CheckTime(state);
}

void Sandbox::CheckTime(lua_State* state)
{
    if (Now() - mStart <= kTimeLimit)
        return;
    lua_sethook(state, &Sandbox::CountHook, LUA_MASKCOUNT, 1);
    luaL_error(state, "more than %f s in one call", kTimeLimit);
}

// The table and string functions work in C for as long as their arguments ask (a sort of a long
// table, a copy of a long string), unseen by the instruction count: each checks the clock first, so
// no call from the host runs on much past its time. The library function is the upvalue.
int Sandbox::Metered(lua_State* state)
{
    Owner(state).CheckTime(state);
    return lua_tocfunction(state, lua_upvalueindex(1))(state);
}

double Sandbox::Now() const
{
    if (mClock)
        return mClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Sandbox::Reserve(std::size_t bytes)
{
    if (mUsed > kMemoryLimit || bytes > kMemoryLimit - mUsed)
        return false;
    mUsed += bytes;
    return true;
}

void Sandbox::Release(std::size_t bytes) { mUsed -= bytes; }

bool Sandbox::Call(Body body, void* context, std::string& error)
{
    if (!mpState) {
        error = "no Lua state";
        return false;
    }
    if (!lua_checkstack(mpState, 2)) {
        error = "stack overflow";
        return false;
    }
    if (mDepth == 0) {
        mInstructions = 0;
        mLogLines = 0;
        lua_sethook(mpState, &Sandbox::CountHook, LUA_MASKCOUNT, kHookInterval);
    }
    const double outerStart = mStart;
    mStart = Now();
    void* const outer = mpContext;
    mpContext = context;
    ++mDepth;
    Entry entry{body};
    lua_rawgeti(mpState, LUA_REGISTRYINDEX, mEntryRef);
    lua_pushlightuserdata(mpState, &entry);
    const int result = lua_pcall(mpState, 1, 0, 0);
    --mDepth;
    mpContext = outer;
    mStart = outerStart;
    if (result == 0)
        return true;
    const char* message = lua_tostring(mpState, -1);
    error = message ? message : (result == LUA_ERRMEM ? "out of memory" : "error without a message");
    lua_pop(mpState, 1);
    return false;
}

void* Sandbox::GetContext(lua_State* state) { return Owner(state).mpContext; }

bool Sandbox::LoadText(const std::string& text, const char* name, std::string& error)
{
    if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
        error = "precompiled chunks are refused";
        return false;
    }
    if (luaL_loadbuffer(mpState, text.data(), text.size(), name) == 0)
        return true;
    const char* message = lua_tostring(mpState, -1);
    error = message ? message : "cannot load";
    lua_pop(mpState, 1);
    return false;
}

} // namespace hxUiKit
