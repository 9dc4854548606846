#pragma once

#include "platform/gpu/CheckedDevice.h"

#include <memory>

struct SDL_Window;

namespace hxGpu {

// Records every call and draws nothing: logic tests, benchmarks and headless runs.
std::unique_ptr<CheckedDevice> CreateNullDevice(int backBufferWidth, int backBufferHeight);

// OpenGL 4.5 core on an EGL surfaceless context with an off-screen back buffer; null when the
// machine offers no such context.
std::unique_ptr<CheckedDevice> CreateHeadlessGlDevice(int backBufferWidth, int backBufferHeight);

// Sets the SDL attributes a window needs for CreateWindowGlDevice; call before SDL_CreateWindow
// (with SDL_WINDOW_OPENGL).
void PrepareGlWindowAttributes();

// OpenGL 4.5 core presenting into the window; null when no context can be made for it.
std::unique_ptr<CheckedDevice> CreateWindowGlDevice(SDL_Window* window);

} // namespace hxGpu
