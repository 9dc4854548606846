#pragma once

#include "hxaudio/AudioData/AudioResource.h"

namespace hxAudio {

// Music decoded while it plays, from its file, from memory or from a custom source. Loading only
// checks the source; the first play opens it and Close gives the decoder back until the next play.
class MusicStream : public AudioResource {
public:
    virtual void SetMemorySource(const void* data, uint32_t size) = 0;
    virtual void SetCustomSource(const SoundCreateInfo& record, uint32_t mode) = 0;
    virtual int CreateUserStream(uint32_t modeA, uint32_t modeB, int frequency, uint32_t length, int channels,
                                 hxSound::SampleFormat format) = 0;
    virtual bool CreateCustom(const SoundCreateInfo& record, uint32_t mode) = 0;
    virtual void Close() = 0;
    // Decoding by hand; -1 while closed.
    virtual int ReadData(void* buffer, uint32_t length, uint32_t* bytesRead) = 0;
    virtual int SeekData(uint32_t pcm) = 0;
    virtual bool Open() = 0;
};

} // namespace hxAudio
