#pragma once

#include <memory>

struct SDL_Window;

namespace hxGpu {

// A current OpenGL 4.5 core context and what it presents to.
class GlContext {
public:
    virtual ~GlContext() = default;
    // True when the context draws into a window (framebuffer 0); false for surfaceless contexts.
    virtual bool HasWindow() const = 0;
    virtual void Swap() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    virtual void WindowSize(int& width, int& height) const = 0;
    virtual void ResizeWindow(int width, int height) = 0;
};

std::unique_ptr<GlContext> CreateSurfacelessContext();
std::unique_ptr<GlContext> CreateWindowContext(SDL_Window* window);

} // namespace hxGpu
