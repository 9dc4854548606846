#pragma once

#include "Debug/FrameTimerBar.h"

#include <functional>
#include <map>
#include <vector>

// Named stopwatches shown once a frame as bars on the overlay viewport, one row each in creation order.
class FrameTimers {
public:
    static constexpr float kRowHeight = 14.0f;
    static constexpr float kRowStart = 30.0f;
    using TimerFactory = std::function<std::unique_ptr<Timer>()>;

    // Without a factory each bar gets a platform timer.
    FrameTimers(DisplayDevice* device, Renderer& renderer, ViewportBase* overlay, TimerFactory factory = {});
    ~FrameTimers();
    FrameTimers(const FrameTimers&) = delete;
    FrameTimers& operator=(const FrameTimers&) = delete;

    // The name is not copied. Does nothing while disabled or when the name has a timer.
    std::uint32_t AddTimer(const char* name, std::uint32_t indent);
    void Start(const char* name, bool newFrame);
    void Stop(const char* name);
    // 1 to 9 frames; anything else is ignored.
    void SetScale(std::uint32_t frames);
    std::uint32_t GetScale() const { return mScale; }
    void SetRaw(bool raw);
    void ResetPeaks();
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    void Render(float y, FontRenderer* text);

    FrameTimerBar* Find(const char* name) const;

private:
    FrameTimerBar* FindOrLog(const char* name) const;

    DisplayDevice* mDevice;
    Renderer& mRenderer;
    ViewportBase* mOverlay;
    TimerFactory mFactory;
    std::map<std::uint32_t, FrameTimerBar*> mByName;
    std::vector<std::unique_ptr<FrameTimerBar>> mBars; // creation order
    std::uint32_t mScale = 3;
    bool mEnabled = true;
};
