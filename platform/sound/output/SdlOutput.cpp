/*
 * Opens the default playback device through SDL2 and lets SDL's audio thread pull the mix through
 * MixCallback. A successful Open holds the device and one reference on the audio subsystem until
 * the destructor gives both back.
 */
#include "platform/sound/output/Output.h"

#include "platform/sound/System.h"

#include <SDL.h>

#include <algorithm>

namespace hxSound {
namespace {

// length is in bytes and a stereo float frame takes 8, so 4096 bytes are 512 frames.
void MixCallback(void* system, Uint8* stream, int length)
{
    static_cast<System*>(system)->Mix(reinterpret_cast<float*>(stream),
                                      static_cast<uint32_t>(length) / (2 * sizeof(float)));
}

} // namespace

int SdlOutput::CountDevices()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    const int count = SDL_GetNumAudioDevices(0);
    // SDL counts these calls, so this does not shut down an output that is already open.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // -1: the driver cannot list its devices but still has a default one.
    return count < 0 ? 1 : count;
}

SdlOutput* SdlOutput::Open(System& system, int rate, uint32_t bufferFrames, int bufferCount)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = MixCallback;
    want.userdata = &system;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request, so the callback can rely on stereo floats, and
    // have.freq is the rate the output reports.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Streams keep twice the latency decoded; beyond a few seconds that buys nothing.
    const uint64_t latency = std::min<uint64_t>(uint64_t{have.samples} * static_cast<uint64_t>(bufferCount), 1u << 18);
    auto* output = new SdlOutput(system, have.freq, device, static_cast<uint32_t>(latency));
    // The device opens paused. From here the callback may run, even before Open returns, so the
    // system must be ready to mix.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlOutput::~SdlOutput()
{
    // Closing ends the callbacks, which use the system, so the output has to go before the system
    // does.
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace hxSound
