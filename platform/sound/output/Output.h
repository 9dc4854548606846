#pragma once

#include <cstdint>
#include <vector>

namespace hxSound {

class System;

// Where the system's mix goes. Outputs pull stereo float frames through System::Mix.
class Output {
public:
    explicit Output(System& system, int rate) : mSystem(system), mRate(rate) {}
    virtual ~Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    int Rate() const { return mRate; }
    // Frames between a mix and its sound: what streams must keep decoded ahead to cover.
    virtual uint32_t LatencyFrames() const { return kChunkFrames; }
    // Called by System::Update on the game thread.
    virtual void Update() {}

protected:
    // Outputs that mix on the game thread work in chunks of this many frames, decoding
    // streams ahead before each.
    static constexpr uint32_t kChunkFrames = 512;
    void MixOnGameThread(float* out, uint32_t frames);

    System& mSystem;
    int mRate;
};

// No device: voices still move on with the clock, so sounds end as they would.
class NullOutput : public Output {
public:
    NullOutput(System& system, int rate);
    void Update() override;

private:
    int64_t mLastMicroseconds;
    std::vector<float> mScratch;
};

// For tests: mixes only when asked, as much as asked.
class ManualOutput : public Output {
public:
    ManualOutput(System& system, int rate) : Output(system, rate) {}
    // Mixes the next frames; the stereo interleaved result is kept in mix when given.
    void Render(uint32_t frames, std::vector<float>* mix = nullptr);
    void RenderMs(uint32_t milliseconds, std::vector<float>* mix = nullptr);
};

// The sound card through SDL2; the mixer runs on SDL's audio thread.
class SdlOutput : public Output {
public:
    // Null when no device opens. bufferCount buffers of bufferFrames make the latency.
    static SdlOutput* Open(System& system, int rate, uint32_t bufferFrames, int bufferCount);
    static int CountDevices();
    ~SdlOutput() override;
    uint32_t LatencyFrames() const override { return mLatencyFrames; }

private:
    SdlOutput(System& system, int rate, uint32_t device, uint32_t latencyFrames)
        : Output(system, rate), mDevice(device), mLatencyFrames(latencyFrames)
    {
    }
    uint32_t mDevice;
    uint32_t mLatencyFrames;
};

} // namespace hxSound
