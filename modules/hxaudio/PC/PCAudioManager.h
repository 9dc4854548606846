#pragma once

#include "hxaudio/Mixer/MixerAudioManager.h"

namespace hxAudio {

// The PC audio manager: starts the sound system on the sound card, or silent when there is none.
class PCAudioManager : public MixerAudioManager {
public:
    static constexpr uint32_t kRequiredVersion = 0x43205;

    void Initialise(hxSound::OutputType output = hxSound::OutputType::Auto) override;
    void Shutdown() override;

    // True for a good result; otherwise logs it and answers false.
    static bool CheckResult(int result);
    // True when the sound system is new enough; otherwise logs it and answers false.
    static bool CheckVersion(uint32_t version);
    // The running singleton's sound system, null while it is not started.
    static hxSound::System* GetSoundSystem();
};

} // namespace hxAudio
