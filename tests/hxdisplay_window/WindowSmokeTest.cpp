// Opens the real window under an X server (Xvfb when no display is set; skipped when neither is
// there), sends key and focus events through it and presents one frame.
#include "RecordingApp.h"

#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/input/KeyCodes.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/null/NullDevice.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// posix_spawn takes the environment as an argument; this hands the child our own.
extern char** environ;

// The session bus connection SDL's video opens is never given back by the library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace hxTest {
namespace {

// An Xvfb of our own, on whatever display number it finds free.
class VirtualDisplay {
public:
    // Starts the server and waits until it has written its display number to the pipe, then points
    // DISPLAY at it for this process. Returns false if the program is not there or no number
    // arrives.
    bool Start()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        // The child inherits the write end of the pipe under the same descriptor number, so that
        // number can be passed as text.
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp",      nullptr};
        const bool spawned =
            posix_spawn(&mPid, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
        // Our copy of the write end must be closed before reading. Otherwise a server that dies
        // without writing would leave the read waiting forever instead of ending it.
        close(fds[1]);
        std::string number;
        char c = 0;
        while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        // No number means no usable server; a child that did start is stopped and collected here.
        if (number.empty()) {
            Stop();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    void Stop()
    {
        // The test for a positive id matters, since kill with 0 would signal our own process
        // group. Waiting collects the child, and setting the id to 0 makes a second call, such as
        // the one from the destructor, do nothing.
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
            mPid = 0;
        }
    }
    ~VirtualDisplay() { Stop(); }

private:
    pid_t mPid = 0;
};

class WindowSmokeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // An existing display is used as it is; a server of our own is started only when none is
        // set. If that fails, sReady stays false and the test skips.
        if (std::getenv("DISPLAY") == nullptr) {
            sDisplay = new VirtualDisplay();
            sReady = sDisplay->Start();
        } else {
            sReady = true;
        }
        // Video stays up for the whole program: closing it unloads the GL driver, whose last
        // allocations then leak without a module to name them.
        sReady = sReady && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    static void TearDownTestSuite()
    {
        delete sDisplay;
        sDisplay = nullptr;
    }

public:
    // Subscribed for four messages; other ids are ignored. The argument is a pointer for the key
    // messages, to 32 bits for WM_KEYDOWN and to one byte for WM_INPUT_KEY, so it is read at the
    // matching width. Focus messages record -1. It has to be public because the test class,
    // derived from this one, takes its address through the base class name.
    int Heard(std::uint32_t id, std::uintptr_t arg1, std::uintptr_t)
    {
        for (const char* name : {"WM_KEYDOWN", "WM_INPUT_KEY", "WindowLostFocus", "WindowGotFocus"}) {
            if (CRC32String(name) == id) {
                const bool keyDown = id == CRC32String("WM_KEYDOWN");
                const bool inputKey = id == CRC32String("WM_INPUT_KEY");
                mHeard.emplace_back(name);
                mValues.push_back(keyDown    ? static_cast<int>(*reinterpret_cast<const std::uint32_t*>(arg1))
                                  : inputKey ? *reinterpret_cast<const std::uint8_t*>(arg1)
                                             : -1);
            }
        }
        return 0;
    }

protected:
    static inline VirtualDisplay* sDisplay = nullptr;
    static inline bool sReady = false;
    RecordingApp mApp;
    // Names and values grow together, so the same index in both describes one message.
    std::vector<std::string> mHeard;
    std::vector<int> mValues;
};

// The window watches the queue, so draining it is all a pump does here.
void Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
}

TEST_F(WindowSmokeTest, WindowTurnsEventsIntoMessagesAndPresents)
{
    if (!sReady) {
        GTEST_SKIP() << "no display and no Xvfb";
    }
    PCDisplayDevice device(GpuBackend::Window);
    DisplayConfig config;
    config.SetDefaults();
    config.SetWidth(320);
    config.SetHeight(180);
    // Presenting does not wait for the display's refresh.
    config.SetVSync(0);
    config.SetClearColour(Colour(0, 255, 0, 255));
    device.Initialise(nullptr, &config);
    ASSERT_NE(*device.GetWindowHandle(), nullptr);
    ASSERT_EQ(dynamic_cast<hxGpu::NullDevice*>(&device.GetGpu()), nullptr) << mApp.All();
    // Clears out the events caused by opening the window before anything is subscribed, so only
    // the events sent below are recorded.
    Pump();

    for (const char* name : {"WM_KEYDOWN", "WM_INPUT_KEY", "WindowLostFocus", "WindowGotFocus"}) {
        MessageHub::GetInstance().Subscribe(CRC32String(name), this, &WindowSmokeTest::Heard);
    }
    const std::uint32_t window = SDL_GetWindowID(*device.GetWindowHandle());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = window;
    // Only the scancode is filled in, so the expected 'A' has to be derived from it.
    key.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&key);
    // The queue stores a copy of each event, so the same variable can be changed and pushed again.
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    Pump();
    for (const char* name : {"WM_KEYDOWN", "WM_INPUT_KEY", "WindowLostFocus", "WindowGotFocus"}) {
        // The hub is shared and holds a pointer to this fixture, so the subscriptions must end
        // before the test does.
        MessageHub::GetInstance().Unsubscribe(CRC32String(name), this, &WindowSmokeTest::Heard);
    }
    const int keyCode = static_cast<int>(VirtualKeyToKeyCode('A', VirtualKeyStates{}));
    // The key going down gives both key messages, the key going up only WM_INPUT_KEY, hence five
    // messages from four events.
    EXPECT_EQ(mHeard, (std::vector<std::string>{"WM_KEYDOWN", "WM_INPUT_KEY", "WM_INPUT_KEY", "WindowLostFocus",
                                                "WindowGotFocus"}));
    EXPECT_EQ(mValues, (std::vector<int>{'A', keyCode, keyCode, -1, -1}));

    ASSERT_EQ(device.BeginFrame(1), 1);
    device.EndFrame();
    hxGpu::Device& gpu = device.GetGpu();
    gpu.SetRenderTarget(0, 0);
    // Nothing is drawn, so the centre of the 320 x 180 window shows the green clear colour. That
    // size is 16:9, which leaves no bands.
    const auto pixel = gpu.ReadPixels(160, 90, 1, 1);
    ASSERT_EQ(pixel.size(), 4u);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(device.GetFrameCount(), 1);
}

} // namespace
} // namespace hxTest
