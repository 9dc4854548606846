/*
 * Creates OpenGL 4.5 core contexts, either through EGL with no surface at all or through SDL for a
 * window. Both factories return a context that is already current, wrapped in a GlContext, or
 * print the reason and return null. PrepareGlWindowAttributes has to run before the window is
 * created, because SDL reads those attributes while making the window and then the context. The
 * wrappers own their context but neither the window nor the EGL display.
 */
#include "platform/gpu/gl/GlContext.h"

#include "hxcore/Application.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

namespace hxGpu {

namespace {

// Debug builds ask for a debug context, whose driver reports every error through debug output.
#ifdef NDEBUG
constexpr EGLint kDebugContext = EGL_FALSE;
#else
constexpr EGLint kDebugContext = EGL_TRUE;
#endif

// With nothing to present to, swapping and resizing do nothing and the size reads 0 by 0. Drawing
// needs a framebuffer object, as there is no default framebuffer.
class SurfacelessContext : public GlContext {
public:
    SurfacelessContext(EGLDisplay display, EGLContext context) : mDisplay(display), mContext(context) {}
    ~SurfacelessContext() override
    {
        // Released first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(mDisplay, mContext);
    }
    bool HasWindow() const override { return false; }
    void Swap() override {}
    void SetSwapInterval(int) override {}
    void WindowSize(int& width, int& height) const override { width = height = 0; }
    void ResizeWindow(int, int) override {}

private:
    EGLDisplay mDisplay;
    EGLContext mContext;
};

// Borrows the window, which must outlive this object.
class WindowContext : public GlContext {
public:
    WindowContext(SDL_Window* window, SDL_GLContext context) : mWindow(window), mContext(context) {}
    ~WindowContext() override { SDL_GL_DeleteContext(mContext); }
    bool HasWindow() const override { return true; }
    void Swap() override { SDL_GL_SwapWindow(mWindow); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
    // Measured in pixels, while ResizeWindow takes SDL's window units; the two can differ on
    // high-density displays.
    void WindowSize(int& width, int& height) const override { SDL_GL_GetDrawableSize(mWindow, &width, &height); }
    void ResizeWindow(int width, int height) override { SDL_SetWindowSize(mWindow, width, height); }

private:
    SDL_Window* mWindow;
    SDL_GLContext mContext;
};

} // namespace

std::unique_ptr<GlContext> CreateSurfacelessContext()
{
    // An extension function has to be looked up at run time.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) {
        hxCore::Print("ERROR!  EGL has no platform displays\n");
        return nullptr;
    }
    // The display is the process's one surfaceless display and is never terminated: terminating
    // unloads the driver, and its last allocations then leak without a module to name them.
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        hxCore::Print("ERROR!  No surfaceless EGL display\n");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_CONTEXT_OPENGL_DEBUG,
                                 kDebugContext,
                                 EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    // EGL starts out bound to OpenGL ES, so desktop OpenGL must be selected before the context is
    // created.
    if (eglBindAPI(EGL_OPENGL_API)) {
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    }
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        hxCore::Print("ERROR!  No OpenGL 4.5 core context on the surfaceless display\n");
        // No wrapper owns the context yet, so a context that could not be made current is
        // destroyed here.
        if (context != EGL_NO_CONTEXT) {
            eglDestroyContext(display, context);
        }
        return nullptr;
    }
    return std::make_unique<SurfacelessContext>(display, context);
}

std::unique_ptr<GlContext> CreateWindowContext(SDL_Window* window)
{
    // SDL also makes the new context current. A null window takes the same failure path as a
    // refused context.
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        hxCore::Print("ERROR!  No OpenGL 4.5 core context for the window: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<WindowContext>(window, context);
}

} // namespace hxGpu

namespace hxGpu {

void PrepareGlWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Follows the same build switch as the surfaceless context, so both kinds report errors alike.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, kDebugContext == EGL_TRUE ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

} // namespace hxGpu
