#pragma once

#include "hxaudio/AudioData/MusicStream.h"

namespace hxAudio {

class PCMusicStream : public MusicStream {
public:
    static constexpr uint32_t kStreamMode =
        hxSound::CreateStream | hxSound::Software | hxSound::Mode2D | hxSound::LoopOff;

    static PCMusicStream* Create() { return new PCMusicStream; }

    bool Load(const char* path) override;
    void Unload() override;
    int GetType() override { return kMusicStream; }

    void SetMemorySource(const void* data, uint32_t size) override;
    void SetCustomSource(const SoundCreateInfo& record, uint32_t mode) override;
    int CreateUserStream(uint32_t modeA, uint32_t modeB, int frequency, uint32_t length, int channels,
                         hxSound::SampleFormat format) override;
    bool CreateCustom(const SoundCreateInfo& record, uint32_t mode) override;
    void Close() override;
    int ReadData(void* buffer, uint32_t length, uint32_t* bytesRead) override;
    int SeekData(uint32_t pcm) override;
    // Opens the first source present: the custom record, the memory, else the file.
    bool Open() override;

private:
    const void* mMemory = nullptr; // memory data, or the custom record's data or name
    uint32_t mMemorySize = 0;
    uint32_t mCustomMode = 0;
};

} // namespace hxAudio
