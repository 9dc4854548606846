/*
 * Converts stored PCM samples to float. RawSample reads a value in its own range, SampleScale
 * holds the factor to full scale, and LoadSample joins the two. LoadFrame picks the format at run
 * time and fills a stereo pair.
 */
#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstddef>
#include <cstring>

namespace hxSound {

// One sample of interleaved PCM as float, before scaling to -1..1 by SampleScale.
template <SampleFormat F>
inline float RawSample(const uint8_t* data, size_t sample)
{
    if constexpr (F == SampleFormat::Pcm8) {
        return static_cast<int8_t>(data[sample]);
    } else if constexpr (F == SampleFormat::Pcm16) {
        int16_t value;
        // Copied because the data need not be aligned for the sample type.
        std::memcpy(&value, data + 2 * sample, 2);
        return value;
    } else {
        float value;
        std::memcpy(&value, data + 4 * sample, 4);
        return value;
    }
}

// Dividing by 128 maps -128 to -1.0 and 127 to about 0.992.
template <SampleFormat F>
constexpr float SampleScale = F == SampleFormat::Pcm8    ? 1.0f / 128.0f
                              : F == SampleFormat::Pcm16 ? 1.0f / 32768.0f
                                                         : 1.0f;

template <SampleFormat F>
inline float LoadSample(const uint8_t* data, size_t sample)
{
    return RawSample<F>(data, sample) * SampleScale<F>;
}

// Frame number frame of mono or stereo PCM as a stereo pair; mono goes to both sides.
inline void LoadFrame(const uint8_t* data, SampleFormat format, int channels, size_t frame, float out[2])
{
    // Samples are interleaved, so stereo frame 5 starts at sample 10. Channels must be 1 or 2, as
    // out holds two values.
    const size_t first = frame * static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c) {
        switch (format) {
        case SampleFormat::Pcm8: out[c] = LoadSample<SampleFormat::Pcm8>(data, first + c); break;
        case SampleFormat::Pcm16: out[c] = LoadSample<SampleFormat::Pcm16>(data, first + c); break;
        case SampleFormat::PcmFloat: out[c] = LoadSample<SampleFormat::PcmFloat>(data, first + c); break;
        case SampleFormat::None: out[c] = 0.0f; break;
        }
    }
    if (channels == 1)
        out[1] = out[0];
}

} // namespace hxSound
