/*
 * Supplies the process-wide audio manager and runs the sound system's life cycle. Initialise works
 * through version, driver, speaker and buffer choices before Init, and gives up at the first
 * checked failure with mInitialised still false. Shutdown undoes all of it and also runs first
 * when Initialise is called again.
 */
#include "hxaudio/PC/PCAudioManager.h"

#include "hxcore/Application.h"
#include "platform/sound/System.h"

namespace hxAudio {

AudioManager& AudioManager::GetInstance()
{
    // Built on the first call and destroyed at program exit.
    static PCAudioManager instance;
    return instance;
}

// The downcast holds because GetInstance above returns a PCAudioManager.
hxSound::System* PCAudioManager::GetSoundSystem() { return static_cast<PCAudioManager&>(GetInstance()).GetSystem(); }

bool PCAudioManager::CheckResult(int result)
{
    if (result == hxSound::Ok)
        return true;
    hxCore::Print("FMOD error! (%d) %s\n", result, hxSound::ResultString(static_cast<hxSound::Result>(result)));
    return false;
}

bool PCAudioManager::CheckVersion(uint32_t version)
{
    if (version >= kRequiredVersion)
        return true;
    hxCore::Print("Error!  You are using an old version of FMOD %08x.  This program requires %08x\n", version,
                  kRequiredVersion);
    return false;
}

void PCAudioManager::Initialise(hxSound::OutputType output)
{
    if (mSystem != nullptr)
        Shutdown();
    mSystem = std::make_unique<hxSound::System>();
    mSystem->SetOutput(output);
    uint32_t version = 0;
    if (!CheckResult(mSystem->GetVersion(&version)) || !CheckVersion(version))
        return;

    int drivers = 0;
    if (!CheckResult(mSystem->GetNumDrivers(&drivers)))
        return;
    // With no sound card the start continues on the silent output, so the rest of the game can
    // still use its channels.
    if (drivers == 0)
        mSystem->SetOutput(hxSound::OutputType::NoSound);

    uint32_t caps = 0;
    hxSound::SpeakerMode speakers = hxSound::SpeakerMode::Stereo;
    if (!CheckResult(mSystem->GetDriverCaps(0, &caps, &speakers)) || !CheckResult(mSystem->SetSpeakerMode(speakers)))
        return;
    if ((caps & hxSound::CapsEmulated) && !CheckResult(mSystem->SetDSPBufferSize(1024, 10)))
        return;

    mChannelCount = 32;
    int result = mSystem->Init(mChannelCount);
    // If the output buffer cannot be created, try once more in plain stereo. mChannelCount is
    // changed too, so it matches the count passed to the last Init.
    if (result == hxSound::ErrOutputCreateBuffer) {
        if (!CheckResult(mSystem->SetSpeakerMode(hxSound::SpeakerMode::Stereo)))
            return;
        mChannelCount = 256;
        result = mSystem->Init(mChannelCount);
    }
    if (!CheckResult(result))
        return;

    SetNumListeners(1);
    mInitialised = true;
}

void PCAudioManager::Shutdown()
{
    // Records hold raw channel handles, so they and the channel objects are dropped while the
    // system still exists.
    ReleaseAll();
    decltype(mChannels)().swap(mChannels); // its buckets too, as ReleaseAll does
    mSystem.reset();
    mChannelCount = 0;
    mInitialised = false;
}

} // namespace hxAudio
