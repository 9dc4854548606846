#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstdint>

namespace hxAudio {

class AudioResource;

// PCM supplied by the creator of a custom sound; the resource comes first.
using PcmReadCallback = int (*)(AudioResource* resource, void* data, uint32_t length);
using PcmSetPositionCallback = int (*)(AudioResource* resource, uint32_t position, hxSound::TimeUnit unit);

// How a sound without a file of its own is made: memory or the creator's file callbacks, and the
// layout of raw or user-created PCM.
struct SoundCreateInfo {
    uint32_t length = 0;
    uint32_t fileOffset = 0;
    int numChannels = 0;
    int defaultFrequency = 0;
    hxSound::SampleFormat format = hxSound::SampleFormat::None;
    uint32_t decodeBufferSize = 0;
    PcmReadCallback pcmReadCallback = nullptr;
    PcmSetPositionCallback pcmSetPositionCallback = nullptr;
    hxSound::SoundType suggestedSoundType = hxSound::SoundType::Unknown;
    hxSound::FileOpenCallback fileOpen = nullptr;
    hxSound::FileCloseCallback fileClose = nullptr;
    hxSound::FileReadCallback fileRead = nullptr;
    hxSound::FileSeekCallback fileSeek = nullptr;
    void* fileUserData = nullptr;
    uint32_t initialSeekPosition = 0;
    hxSound::TimeUnit initialSeekPosType = hxSound::UnitPcm;
    const void* data = nullptr; // the bytes, or the name handed to the file callbacks
};

} // namespace hxAudio
