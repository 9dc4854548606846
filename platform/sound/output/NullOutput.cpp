/*
 * Drives the mixer on the game thread, without a sound card. NullOutput turns the time since its
 * last update into frames, while ManualOutput mixes as many as it is asked for. Both go through
 * MixOnGameThread, which calls Feed and then Mix for each chunk.
 */
#include "platform/sound/output/Output.h"

#include "platform/sound/System.h"

#include <algorithm>
#include <chrono>

namespace hxSound {
namespace {

int64_t NowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A long stall (a breakpoint, a loading screen) is not made up for beyond this.
constexpr int64_t kMaxCatchUpMicroseconds = 1000000;

} // namespace

NullOutput::NullOutput(System& system, int rate)
    : Output(system, rate), mLastMicroseconds(NowMicroseconds()), mScratch(kChunkFrames * 2)
{
}

// Feed goes before every chunk because LatencyFrames, one chunk by default, is all that streams
// must keep ready. 1200 frames are mixed as 512, 512 and 176.
void Output::MixOnGameThread(float* out, uint32_t frames)
{
    for (uint32_t done = 0; done < frames; done += kChunkFrames) {
        mSystem.Feed();
        mSystem.Mix(out + 2 * size_t{done}, std::min(kChunkFrames, frames - done));
    }
}

void NullOutput::Update()
{
    const int64_t now = NowMicroseconds();
    const int64_t elapsed = std::min(now - mLastMicroseconds, kMaxCatchUpMicroseconds);
    // At 48000 Hz, 16667 microseconds give 800 frames, which account for 16666; the one left over
    // counts towards the next update.
    auto frames = static_cast<uint32_t>(elapsed * mRate / 1000000);
    // Keep the remainder so short frames still add up to real time.
    mLastMicroseconds = now - (elapsed - static_cast<int64_t>(frames) * 1000000 / mRate);
    while (frames > 0) {
        const uint32_t chunk = std::min(frames, kChunkFrames);
        MixOnGameThread(mScratch.data(), chunk);
        frames -= chunk;
    }
}

void ManualOutput::Render(uint32_t frames, std::vector<float>* mix)
{
    // Without a mix the samples are thrown away, but the system is still mixed forward.
    std::vector<float> scratch;
    std::vector<float>& out = mix != nullptr ? *mix : scratch;
    out.assign(static_cast<size_t>(frames) * 2, 0.0f);
    MixOnGameThread(out.data(), frames);
}

void ManualOutput::RenderMs(uint32_t milliseconds, std::vector<float>* mix)
{
    // A part frame is dropped: 5 ms at 44100 Hz gives 220 frames. The product is formed in 64 bits
    // so that long times do not overflow.
    Render(static_cast<uint32_t>(static_cast<uint64_t>(milliseconds) * mRate / 1000), mix);
}

} // namespace hxSound
