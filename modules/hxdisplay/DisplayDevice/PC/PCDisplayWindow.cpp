/*
 * Handles the device's window, its keyboard and focus events, and the choice of display mode. The
 * window is either created here, and then watched, resized and destroyed here, or adopted from the
 * configuration and left to its owner; mOwnWindow tells the two apart. Events travel from SDL's
 * watch through WndProc to the message hub. Mode selection searches mModes, writes the size into
 * the configuration and hands over to ChangeDisplaySettings, so the window itself changes only
 * when the device resets.
 */
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/input/KeyCodes.h"
#include "hxcore/input/SdlInputSources.h"
#include "hxcore/platform/CommandLine.h"
#include "platform/gpu/Backends.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The window's title is the command line the program was started with.
std::string CommandLineText()
{
    const CommandLine& line = CommandLine::GetInstance();
    std::string text;
    for (int i = 0; i < line.GetCount(); ++i) {
        text += (i > 0 ? " " : "");
        text += line.GetArgument(i);
    }
    return text;
}

// The argument may be the address of a local in WndProc, so a receiver has to copy the value and
// not keep the pointer.
void SendKey(const char* message, std::uintptr_t argument)
{
    MessageHub::GetInstance().Send(CRC32String(message), argument, 0);
}

// The entry point's pump drains SDL's queue; the window sees each event as it is queued.
int EventWatch(void* device, SDL_Event* event)
{
    static_cast<PCDisplayDevice*>(device)->WndProc(*event);
    // SDL ignores what an event watch returns, so this holds nothing back from the queue.
    return 0;
}

} // namespace

void PCDisplayDevice::CreateDisplayWindow()
{
    if (mConfig->GetWindowHandle() != nullptr) {
        mWindow = mConfig->GetWindowHandle();
        // An adopted window gets no event watch, and mModes is not filled from SDL for it.
        mOwnWindow = false;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        hxCore::Print("ERROR!  No video: %s\n", SDL_GetError());
        return;
    }
    // SDL reads the OpenGL attributes while it creates the window, so they must be set beforehand.
    hxGpu::PrepareGlWindowAttributes();
    mWindow = SDL_CreateWindow(CommandLineText().c_str(), 100, 100, static_cast<int>(mConfig->GetWidth()),
                               static_cast<int>(mConfig->GetHeight()),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (mWindow == nullptr) {
        hxCore::Print("ERROR!  The window could not be made: %s\n", SDL_GetError());
        // SDL counts subsystem starts, so each successful one is matched by one quit: here on
        // failure, otherwise in CloseDisplayWindow.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    mOwnWindow = true;
    SDL_AddEventWatch(&EventWatch, this);
    mModes.clear();
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode;
        // A mode that cannot be read is skipped, so an index into mModes may differ from SDL's own
        // mode index.
        if (SDL_GetDisplayMode(0, i, &mode) == 0) {
            mModes.push_back({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
        }
    }
}

// Windowed or full screen at the configured size; the cursor shows only in a window.
void PCDisplayDevice::ApplyWindowMode()
{
    if (mWindow == nullptr || !mOwnWindow) {
        return;
    }
    const int width = static_cast<int>(mConfig->GetWidth());
    const int height = static_cast<int>(mConfig->GetHeight());
    if (mConfig->IsWindowed() != 0) {
        // Leaves full screen before resizing, because a full-screen window takes its size from the
        // display mode.
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowAlwaysOnTop(mWindow, SDL_FALSE);
        SDL_SetWindowSize(mWindow, width, height);
        SDL_ShowWindow(mWindow);
    } else {
        // The mode is set before the switch, which makes use of it. Its 60 Hz matches the rate
        // IsUsableMode asks for.
        SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, width, height, 60, nullptr};
        SDL_SetWindowDisplayMode(mWindow, &mode);
        SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN);
    }
    SDL_ShowCursor(mConfig->IsWindowed() != 0 ? SDL_ENABLE : SDL_DISABLE);
}

void PCDisplayDevice::CloseDisplayWindow()
{
    if (mOwnWindow && mWindow != nullptr) {
        // The watch holds a pointer to this device, so it is removed before the window goes; left
        // in place, it would be called with a deleted device.
        SDL_DelEventWatch(&EventWatch, this);
        SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    mWindow = nullptr;
    mOwnWindow = false;
}

void PCDisplayDevice::WndProc(const SDL_Event& event)
{
    // An adopted window belongs to its owner, who handles its events.
    if (mWindow == nullptr || !mOwnWindow) {
        return;
    }
    // The watch sees events of all SDL windows, so the cases below compare this id and drop the
    // others.
    const std::uint32_t id = SDL_GetWindowID(mWindow);
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID != id) {
            return;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            SendKey("WindowLostFocus", 0);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            SendKey("WindowGotFocus", 0);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.windowID != id) {
            return;
        }
        std::uint32_t virtualKey = ScancodeToVirtualKey(event.key.keysym.scancode);
        if (virtualKey == 0) {
            return;
        }
        // Sent before the repeat test, so a held key goes on sending it. A key held through three
        // repeats gives four WM_KEYDOWN, but only two WM_INPUT_KEY: one for the press, one for the
        // release.
        if (event.type == SDL_KEYDOWN) {
            SendKey("WM_KEYDOWN", reinterpret_cast<std::uintptr_t>(&virtualKey));
        }
        // One press and one release per key, as raw keyboard input gives them; repeats are not keys.
        if (event.key.repeat != 0) {
            return;
        }
        const std::uint32_t code = VirtualKeyToKeyCode(virtualKey, VirtualKeyStates{});
        if (code != kNoKeyCode) {
            // Receivers get the address of a single byte here, whereas WM_KEYDOWN passes the
            // address of a 32-bit value.
            std::uint8_t key = static_cast<std::uint8_t>(code);
            SendKey("WM_INPUT_KEY", reinterpret_cast<std::uintptr_t>(&key));
        }
        break;
    }
    default: break;
    }
}

// Works only in full screen. The negated comparison also turns away NaN, and the window test comes
// first because mConfig is null after Shutdown.
void PCDisplayDevice::SetGamma(float gamma)
{
    if (mWindow == nullptr || mConfig->IsWindowed() != 0 || !(gamma > 0.0f)) {
        return;
    }
    Uint16 ramp[256];
    for (int i = 0; i < 256; ++i) {
        // Maps 0 to 0 and 255 to 65535 and bends the values between: with gamma 2, entry 64 is the
        // square root of about 0.25, so roughly half of full scale.
        ramp[i] = static_cast<Uint16>(std::pow(static_cast<float>(i) / 255.0f, 1.0f / gamma) * 65535.0f);
    }
    SDL_SetWindowGammaRamp(mWindow, ramp, ramp, ramp);
}

// Both depths are accepted because SDL reports 24 bits for RGB888, although its pixels take up 32.
bool PCDisplayDevice::IsUsableMode(const DisplayMode& mode) const
{
    return (mode.bitsPerPixel == 24 || mode.bitsPerPixel == 32) && mode.refreshRate == 60;
}

std::int32_t PCDisplayDevice::GetDisplayModeName(std::int32_t index, char* out, std::size_t outSize) const
{
    if (index < 0 || index >= GetDisplayModeCount() || out == nullptr) {
        return 0;
    }
    const DisplayMode& mode = mModes[static_cast<std::size_t>(index)];
    // The depth in the name is fixed text, not the mode's own value. A name longer than outSize is
    // cut short and still returns 1.
    std::snprintf(out, outSize, "%ix%i 32bpp", mode.width, mode.height);
    return 1;
}

// Gives the first usable mode of exactly this size, or -1.
std::int32_t PCDisplayDevice::FindDisplayModeIndex(std::int32_t width, std::int32_t height) const
{
    for (std::size_t i = 0; i < mModes.size(); ++i) {
        if (IsUsableMode(mModes[i]) && mModes[i].width == width && mModes[i].height == height) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t PCDisplayDevice::GetCurrentDisplayModeIndex() const
{
    const std::int32_t index = FindDisplayModeIndex(static_cast<std::int32_t>(mConfig->GetWidth()),
                                                    static_cast<std::int32_t>(mConfig->GetHeight()));
    // An unlisted size reports 0 here, while the next and previous searches call
    // FindDisplayModeIndex themselves because they need its -1.
    return index < 0 ? 0 : index;
}

// Searches upwards without wrapping round. With usable modes at 0, 2 and 5, a current 2 gives 5
// and a current 5 gives -1.
std::int32_t PCDisplayDevice::FindNextDisplayModeIndex() const
{
    const std::int32_t current = FindDisplayModeIndex(static_cast<std::int32_t>(mConfig->GetWidth()),
                                                      static_cast<std::int32_t>(mConfig->GetHeight()));
    // Without the test on current, an unlisted size would start the search at 0 and pick the first
    // usable mode.
    for (std::int32_t i = current + 1; current >= 0 && i < GetDisplayModeCount(); ++i) {
        if (IsUsableMode(mModes[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

// The same search downwards: from 2 in that list it gives 0, and from 0 it gives -1.
std::int32_t PCDisplayDevice::FindPreviousDisplayModeIndex() const
{
    const std::int32_t current = FindDisplayModeIndex(static_cast<std::int32_t>(mConfig->GetWidth()),
                                                      static_cast<std::int32_t>(mConfig->GetHeight()));
    for (std::int32_t i = current - 1; current >= 0 && i >= 0; --i) {
        if (IsUsableMode(mModes[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

// Accepts each listed mode, usable or not. The configuration holds the new size at once, ahead of
// the window, which follows at the reset.
void PCDisplayDevice::SetDisplayModeByIndex(std::int32_t index)
{
    if (index < 0 || index >= GetDisplayModeCount()) {
        return;
    }
    const DisplayMode& mode = mModes[static_cast<std::size_t>(index)];
    mConfig->SetWidth(static_cast<std::uint32_t>(mode.width));
    mConfig->SetHeight(static_cast<std::uint32_t>(mode.height));
    ChangeDisplaySettings(mConfig.get());
}

// A size without a usable mode is ignored: the configuration stays and no message is sent.
void PCDisplayDevice::SetDisplayMode(std::int32_t width, std::int32_t height)
{
    const std::int32_t index = FindDisplayModeIndex(width, height);
    if (index >= 0) {
        SetDisplayModeByIndex(index);
    }
}

// At the end of the list the search gives -1, which SetDisplayModeByIndex turns away, so the mode
// stays as it is.
void PCDisplayDevice::SelectNextDisplayMode() { SetDisplayModeByIndex(FindNextDisplayModeIndex()); }

void PCDisplayDevice::SelectPreviousDisplayMode() { SetDisplayModeByIndex(FindPreviousDisplayModeIndex()); }
