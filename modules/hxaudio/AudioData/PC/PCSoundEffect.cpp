/*
 * Makes 2D effects from a caller's record and refuses the same request for 3D ones.
 */
#include "hxaudio/AudioData/PC/PCSoundEffect.h"

#include "hxaudio/PC/PCAudioManager.h"
#include "hxcore/debug/Assert.h"
#include "platform/sound/System.h"

namespace hxAudio {

int PCSoundEffect::CreateCustom(const SoundCreateInfo& record, uint32_t mode)
{
    ReleaseSound();
    SetGeneratedName(mode);
    SetLastChannel(-1);
    // Stored first because CustomCreateInfo takes no argument and builds from the kept record.
    SetCustomInfo(record);
    const hxSound::CreateInfo info = CustomCreateInfo();
    hxSound::System* system = PCAudioManager::GetSoundSystem();
    const int result = system != nullptr
                           ? system->CreateSound(static_cast<const char*>(record.data), mode, &info, &mSound)
                           : hxSound::ErrNotReady;
    // The result is checked here, but the caller still gets the raw code, not a bool.
    PCAudioManager::CheckResult(result);
    return result;
}

int PCSoundEffect3D::CreateCustom(const SoundCreateInfo&, uint32_t)
{
    HX_ASSERT_MESSAGE(false, "custom initialisation not supported on this platform..");
    return hxSound::ErrUnsupported;
}

} // namespace hxAudio
