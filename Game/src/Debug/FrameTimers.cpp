/*
 * Keeps named stopwatches and draws them as a stack of bars. Names are hashed with CRC32 into a
 * map of plain pointers, while the vector owns the bars and fixes their row order. A name has to
 * be added before Start and Stop can reach its bar; an unknown one is only logged.
 */
#include "Debug/FrameTimers.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/platform/Timer.h"

FrameTimers::FrameTimers(DisplayDevice* device, Renderer& renderer, ViewportBase* overlay, TimerFactory factory)
    : mDevice(device), mRenderer(renderer), mOverlay(overlay), mFactory(std::move(factory))
{
    // An empty std::function throws when called, and AddTimer calls the factory without checking
    // it.
    if (!mFactory)
        mFactory = [] { return std::unique_ptr<Timer>(Timer::Create()); };
}

FrameTimers::~FrameTimers() = default;

std::uint32_t FrameTimers::AddTimer(const char* name, std::uint32_t indent)
{
    const std::uint32_t id = CRC32String(name);
    // The id is returned even when no bar is made. Names with equal hashes share the first one's
    // bar.
    if (mEnabled && mByName.count(id) == 0) {
        mBars.push_back(std::make_unique<FrameTimerBar>(mDevice, mFactory(), name, mScale, indent));
        // The pointer outlives growth of the vector, which moves the unique_ptr and not the bar.
        mByName[id] = mBars.back().get();
    }
    return id;
}

FrameTimerBar* FrameTimers::Find(const char* name) const
{
    const auto found = mByName.find(CRC32String(name));
    return found == mByName.end() ? nullptr : found->second;
}

FrameTimerBar* FrameTimers::FindOrLog(const char* name) const
{
    FrameTimerBar* bar = Find(name);
    if (!bar)
        hxCore::Print("Unknown timer: %s\n", name);
    return bar;
}

void FrameTimers::Start(const char* name, bool newFrame)
{
    if (FrameTimerBar* bar = FindOrLog(name))
        bar->Start(newFrame);
}

void FrameTimers::Stop(const char* name)
{
    if (FrameTimerBar* bar = FindOrLog(name))
        bar->Stop();
}

void FrameTimers::SetScale(std::uint32_t frames)
{
    // Zero frames would divide by zero when the bars are laid out.
    if (frames == mScale || frames == 0 || frames > FrameTimerBar::kMaxScale)
        return;
    mScale = frames;
    for (const auto& bar : mBars)
        bar->SetScale(frames);
}

void FrameTimers::SetRaw(bool raw)
{
    for (const auto& bar : mBars)
        bar->SetRaw(raw);
}

void FrameTimers::ResetPeaks()
{
    for (const auto& bar : mBars)
        bar->ResetPeak();
}

void FrameTimers::Render(float y, FontRenderer* text)
{
    for (const auto& bar : mBars) {
        bar->Render(kRowStart, y, mRenderer, mOverlay, text);
        // Rows run downwards: from y 100 they lie at 100, 86 and 72.
        y -= kRowHeight;
    }
}
