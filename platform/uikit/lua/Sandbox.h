#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct lua_State;
struct lua_Debug;

namespace hxUiKit {

// One Lua state a movie's script runs in, with the limits that keep a hostile movie from taking the
// program down: 4 MiB of memory (Lua's own and what the host keeps for the script), a million
// instructions and a second per entry from the host, a hundred log lines per entry,
// libraries that cannot reach files, code loaders or the collector, and no string patterns (their
// matcher recurses on the C stack). Every entry from the host goes through Call, a protected call.
class Sandbox {
public:
    static constexpr std::size_t kMemoryLimit = 4u << 20;
    static constexpr std::uint32_t kInstructionLimit = 1000000;
    // Generous: a slow or loaded machine must not fail an honest call.
    static constexpr double kTimeLimit = 1.0; // seconds
    static constexpr std::uint32_t kLogLineLimit = 100;
    static constexpr std::size_t kMaxRepeat = 1u << 20; // longest string.rep result

    // Seconds on a clock that only goes forward; empty for the monotonic clock (tests replace it).
    using Clock = std::function<double()>;

    explicit Sandbox(std::uint32_t randomSeed, Clock clock = {});
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    lua_State* GetState() const { return mpState; }
    bool IsOpen() const { return mpState != nullptr; }

    // Runs body(state, context) protected. An entry from the host restarts the instruction, time
    // and log budgets; a nested entry (a host call made while the script runs) shares the
    // instructions and lines but has its own time. False, with the message in error, on a failure.
    using Body = int (*)(lua_State* state);
    bool Call(Body body, void* context, std::string& error);
    // The context given to the Call that runs now.
    static void* GetContext(lua_State* state);

    // Loads text (never a precompiled chunk) as a function left on the stack; false with error.
    bool LoadText(const std::string& text, const char* name, std::string& error);

    // Host memory kept for the script counts against the memory limit: false, counting nothing,
    // when the bytes do not fit.
    bool Reserve(std::size_t bytes);
    void Release(std::size_t bytes);

    // The number of lines the script has logged in this entry, this one included.
    std::uint32_t CountLogLine() { return ++mLogLines; }

    // Time the host spends on its own work inside an entry (answering a call-out) is not the
    // script's: the entry's clock stands still while one of these lives.
    class HostWork {
    public:
        explicit HostWork(Sandbox& sandbox) : mSandbox(sandbox), mBegin(sandbox.Now()) {}
        ~HostWork() { mSandbox.mStart += mSandbox.Now() - mBegin; }
        HostWork(const HostWork&) = delete;
        HostWork& operator=(const HostWork&) = delete;

    private:
        Sandbox& mSandbox;
        double mBegin;
    };

private:
    static void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* state, lua_Debug* debug);
    static int Metered(lua_State* state);
    void OpenLibraries(std::uint32_t randomSeed);
    double Now() const;
    // Raises the time error once the entry has run past its time.
    void CheckTime(lua_State* state);

    lua_State* mpState = nullptr;
    Clock mClock;
    std::size_t mUsed = 0;
    std::uint32_t mInstructions = 0;
    std::uint32_t mLogLines = 0;
    double mStart = 0.0; // when the entry began, moved on by the host's work
    int mDepth = 0;
    int mEntryRef = 0; // registry reference of the entry function
    void* mpContext = nullptr;
};

} // namespace hxUiKit
