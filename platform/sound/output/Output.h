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
    // Called by System::Update outside the system lock.
    virtual void Update() {}

protected:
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
    // Null when no device opens.
    static SdlOutput* Open(System& system, int rate, uint32_t bufferFrames);
    static int CountDevices();
    ~SdlOutput() override;

private:
    SdlOutput(System& system, int rate, uint32_t device) : Output(system, rate), mDevice(device) {}
    uint32_t mDevice;
};

} // namespace hxSound
