/*
 * Tracks the current application object and routes log lines to its VPrint, with stderr as the
 * free function's fallback.
 */
#include "hxcore/Application.h"

#include <cstdio>

namespace hxCore {

namespace {
Application* gInstance = nullptr;
}

Application::Application() { gInstance = this; }

Application::~Application()
{
    // A later-constructed application may have taken over the pointer; destroying the older one
    // must not clear it.
    if (gInstance == this)
        gInstance = nullptr;
}

Application* Application::GetInstance() { return gInstance; }

void Application::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrint(format, args);
    va_end(args);
}

void Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (Application* app = Application::GetInstance())
        app->VPrint(format, args);
    else
        std::vfprintf(stderr, format, args);
    va_end(args);
}

} // namespace hxCore
