#pragma once

#include <cstdarg>

namespace hxCore {

// The one application object the entry point drives. Its Print is the engine's log.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual int Start() = 0;
    virtual int Initialise() = 0;
    virtual void Shutdown() = 0;
    virtual int Update(float dt) = 0;
    virtual void Render() = 0;

    // printf-style log line; the concrete application decides where it goes.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void VPrint(const char* format, va_list args) = 0;

    static Application* GetInstance();

    int mFixedTimeStep = 0;
};

// Log through the application when one exists, else to stderr (tests, tools, static init).
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace hxCore
