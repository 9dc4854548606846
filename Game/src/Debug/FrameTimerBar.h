#pragma once

#include "hxcore/maths/Colour.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"

#include <cstdint>
#include <memory>

class DisplayDevice;
class FontRenderer;
class Renderer;
class Timer;
class ViewportBase;

// What one bar shows for a frame time: lengths in pixels and the budget colour.
struct TimerBarShape {
    float barLength;
    float peakLength;
    Colour colour;
};

// The bar area is 1000 pixels for scale frames at 60 per second; lengths stop at its end.
TimerBarShape ShapeTimerBar(std::uint64_t lastMicroseconds, std::uint64_t peakMicroseconds, std::uint32_t scale);

// One named stopwatch drawn as a bar with its peak as a grey tail, frame ticks, and its name and value.
class FrameTimerBar {
public:
    static constexpr float kBarStart = 180.0f;
    static constexpr float kBarHeight = 10.0f;
    static constexpr std::uint32_t kMaxScale = 9;

    // The timer is owned; the name is not copied.
    FrameTimerBar(DisplayDevice* device, std::unique_ptr<Timer> timer, const char* name, std::uint32_t scale,
                  std::uint32_t indent);
    ~FrameTimerBar();
    FrameTimerBar(const FrameTimerBar&) = delete;
    FrameTimerBar& operator=(const FrameTimerBar&) = delete;

    // With newFrame the accumulated time becomes the last frame's and accumulation restarts.
    void Start(bool newFrame);
    void Stop();
    void SetScale(std::uint32_t scale) { mScale = scale; }
    void SetRaw(bool raw) { mRaw = raw; }
    void ResetPeak() { mPeak = 0; }
    void Render(float x, float y, Renderer& renderer, ViewportBase* viewport, FontRenderer* text);

    std::uint64_t GetLastMicroseconds() const { return mLast; }
    std::uint64_t GetPeakMicroseconds() const { return mPeak; }
    const hxRender::Fragment& GetBarFragment() const { return mBar; }
    const hxRender::Fragment& GetTickFragment() const { return mTicks; }

private:
    void InitFragment(hxRender::Fragment& fragment, std::uint32_t vertices);
    // Rewrites the fragment with quads (x, y, width, height each).
    void WriteQuads(hxRender::Fragment& fragment, const float (*quads)[4], std::uint32_t count, const Colour& colour);

    DisplayDevice* mDevice;
    Material mMaterial;
    hxRender::Fragment mBar;
    hxRender::Fragment mPeakTail;
    hxRender::Fragment mTicks;
    std::unique_ptr<Timer> mTimer;
    std::uint64_t mAccumulated = 0;
    std::uint64_t mLast = 0;
    std::uint64_t mPeak = 0;
    const char* mName;
    std::uint32_t mScale;
    std::uint32_t mIndent;
    bool mRaw = false;
};
