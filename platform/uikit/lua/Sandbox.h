#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

namespace hxUiKit {

// One Lua state a movie's script runs in, with the limits that keep a hostile movie from taking the
// program down: 4 MiB of memory, a million instructions per entry from the host, libraries that
// cannot reach files, code loaders or the collector, and no string patterns (their matcher recurses
// on the C stack). Every entry from the host goes through Call, a protected call.
class Sandbox {
public:
    static constexpr std::size_t kMemoryLimit = 4u << 20;
    static constexpr std::uint32_t kInstructionLimit = 1000000;
    static constexpr std::size_t kMaxRepeat = 1u << 20; // longest string.rep result

    explicit Sandbox(std::uint32_t randomSeed);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    lua_State* GetState() const { return mpState; }
    bool IsOpen() const { return mpState != nullptr; }

    // Runs body(state, context) protected; the instruction budget restarts unless this is a nested
    // entry (a host call made while the script runs). False, with the message in error, on a failure.
    using Body = int (*)(lua_State* state);
    bool Call(Body body, void* context, std::string& error);
    // The context given to the Call that runs now.
    static void* GetContext(lua_State* state);

    // Loads text (never a precompiled chunk) as a function left on the stack; false with error.
    bool LoadText(const std::string& text, const char* name, std::string& error);

private:
    static void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* state, lua_Debug* debug);
    void OpenLibraries(std::uint32_t randomSeed);

    lua_State* mpState = nullptr;
    std::size_t mUsed = 0;
    std::uint32_t mInstructions = 0;
    int mDepth = 0;
    int mEntryRef = 0; // registry reference of the entry function
    void* mpContext = nullptr;
};

} // namespace hxUiKit
