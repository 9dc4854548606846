#pragma once

#include <cstddef>
#include <vector>

struct lua_State;

namespace hxGame {

class ScriptResource;

// Owns the one Lua state: the class types live in it and script resources run in it, each once.
class LuaManager {
public:
    static LuaManager& GetInstance();

    ~LuaManager();
    LuaManager(const LuaManager&) = delete;
    LuaManager& operator=(const LuaManager&) = delete;

    // Null when the state could not be created.
    lua_State* GetState() const { return mpState; }

    // 1 when the chunk loaded and ran; a failure is logged and the state stays usable. Precompiled
    // chunks are refused.
    int RunBuffer(const char* text, size_t size, const char* name);
    // Runs the "script" resource once; 1 also when it is not runnable or ran before. A run that
    // failed does not count: the next call runs it again.
    int LoadScript(const char* name);
    // Back to the traceback function alone on the stack, garbage collected (a finaliser that raises
    // is logged); every executed script released.
    void ReleaseScripts();

    // Pops what the class registry's register calls left above the traceback function.
    static void PopScriptStack(int count);

private:
    LuaManager();
    void OpenLibraries();
    // Scripts reach no loader but the checked one, no debug library and no "newproxy".
    void CloseUnsafeGlobals();
    void ReleaseExecuted();

    lua_State* mpState = nullptr;
    int mErrorHandler = 0;
    std::vector<ScriptResource*> mExecuted;
};

} // namespace hxGame
