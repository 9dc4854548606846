/*
 * Chooses the decoder for a sound and gives the bytes per sample of each format. The user and raw
 * modes are decided before any byte is read; otherwise the first bytes are matched against known
 * signatures, and the source passes to the chosen factory.
 */
#include "platform/sound/decode/Decoder.h"

#include <cstring>

namespace hxSound {

int BytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Pcm8: return 1;
    case SampleFormat::Pcm16: return 2;
    case SampleFormat::PcmFloat: return 4;
    case SampleFormat::None: break;
    }
    return 0;
}

Result Decoder::Create(std::unique_ptr<ByteSource> source, uint32_t mode, const CreateInfo& info, Sound* owner,
                       std::unique_ptr<Decoder>& out)
{
    if (mode & OpenUser)
        return CreateUserDecoder(info, owner, out);
    if (mode & OpenRaw)
        return CreateRawDecoder(std::move(source), info, out);

    uint8_t magic[12] = {};
    uint32_t got = 0;
    Result result = source->Read(magic, sizeof magic, &got);
    // The factories parse from the first byte, so the probe has to be undone.
    if (result == Ok)
        result = source->Seek(0);
    if (result != Ok)
        return result;
    if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return CreateWavDecoder(std::move(source), out);
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0)
        return CreateVorbisDecoder(std::move(source), out);
    // An MPEG frame starts with eleven set bits: FF FB passes, since FB & E0 is E0.
    const bool mpegSync = got >= 2 && magic[0] == 0xFF && (magic[1] & 0xE0) == 0xE0;
    const bool id3 = got >= 3 && std::memcmp(magic, "ID3", 3) == 0;
    if (mpegSync || id3 || info.suggestedSoundType == SoundType::Mpeg)
        return CreateMpegDecoder(std::move(source), out);
    return ErrFormat;
}

} // namespace hxSound
