#pragma once

#include <cstdint>

// Shared vocabulary of the sound layer: result codes, mode bits, units and callbacks.
namespace hxSound {

class Sound;
class Channel;

enum Result : int {
    Ok = 0,
    ErrFormat = 1,
    ErrChannelAlloc = 2,
    ErrNotReady = 3,
    ErrUnsupported = 4,
    ErrFileBad = 19,
    ErrFileCouldNotSeek = 20,
    ErrOutputCreateBuffer = 58,
    ErrInvalidParam = 85,
    ErrInvalidHandle = 91,
};

// Readable text for a result, for log lines.
const char* ResultString(Result result);

// Sound and channel mode bits.
enum Mode : uint32_t {
    LoopOff = 0x1,
    LoopNormal = 0x2,
    Mode2D = 0x8,
    Mode3D = 0x10,
    Software = 0x40,
    CreateStream = 0x80,
    CreateCompressedSample = 0x200,
    OpenUser = 0x400,
    OpenMemory = 0x800,
    OpenRaw = 0x1000,
    // Accepted for callers that ask for them; they change nothing here.
    OpenOnly = 0x2000,
    IgnoreTags = 0x4000,
    LowMem = 0x8000,
    Rolloff3DLog = 0x100000,
    Rolloff3DLinear = 0x200000,
};

enum TimeUnit : uint32_t {
    UnitMs = 1,
    UnitPcm = 2,
    UnitPcmBytes = 4,
    UnitRawBytes = 8,
};

enum class SampleFormat : int { None = 0, Pcm8 = 1, Pcm16 = 2, PcmFloat = 3 };

enum class SoundType : int { Unknown = 0, Raw = 1, Wav = 2, Mpeg = 3, User = 4, OggVorbis = 13 };

enum class OutputType : int { Auto = 0, Sdl = 1, NoSound = 2, Manual = 3 };

enum class SpeakerMode : int { Mono = 1, Stereo = 2 };

// Driver capability bits: the layer always mixes in software.
enum DriverCaps : uint32_t { CapsEmulated = 0x2 };

enum class CallbackType : int { SyncPoint = 2 };

struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// File access a sound reads through instead of the file system. userData is the creator's.
using FileOpenCallback = Result (*)(const char* name, uint32_t* fileSize, void** handle, void* userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
// Fewer bytes than asked means the end of the file.
using FileReadCallback = Result (*)(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, uint32_t position, void* userData);

// PCM supplied by the creator of a user stream; userData is the create info's. They run on the
// thread that calls System::Update or PlaySound, never on the sound card's, and may call the system.
using PcmReadCallback = Result (*)(Sound* sound, void* data, uint32_t length, void* userData);
using PcmSetPositionCallback = Result (*)(Sound* sound, uint32_t position, TimeUnit unit, void* userData);

// Runs on the thread that calls System::Update, never inside the mixer.
using ChannelCallback = Result (*)(Channel* channel, CallbackType type, int data1, int data2, void* callbackData);

// Extra facts for creating a sound; zero fields mean "work it out from the data".
struct CreateInfo {
    uint32_t length = 0;                      // bytes of memory data, or of a user sound
    uint32_t fileOffset = 0;                  // where the payload starts inside the file or memory
    int numChannels = 0;                      // raw and user sounds
    int defaultFrequency = 0;                 // raw and user sounds
    SampleFormat format = SampleFormat::None; // raw and user sounds
    uint32_t decodeBufferSize = 0;            // PCM frames a stream decodes at a time
    PcmReadCallback pcmReadCallback = nullptr;
    PcmSetPositionCallback pcmSetPositionCallback = nullptr;
    void* userData = nullptr; // handed back by Sound::GetUserData
    SoundType suggestedSoundType = SoundType::Unknown;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    void* fileUserData = nullptr;
    uint32_t initialSeekPosition = 0;
    TimeUnit initialSeekPosType = UnitPcm;
};

int BytesPerSample(SampleFormat format);

} // namespace hxSound
