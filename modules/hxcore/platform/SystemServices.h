#pragma once

// Per-platform services owned by the application: created with the display device, destroyed with it.
class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual void Initialise() = 0;
    virtual void Shutdown() = 0;
    // Called once per rendered frame.
    virtual void Update() = 0;
    virtual int IsQuitRequested() = 0;

    // A new PCSystemServices, or null when it cannot be allocated.
    static SystemServices* Create();
    static void Destroy(SystemServices* services);
};
