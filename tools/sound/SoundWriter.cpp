/*
 * Builds sound data in memory, from samples to a finished engine file. Float samples, such as
 * those from Tone, become a WAV through ToPcm16 and MakeWav, or Ogg Vorbis through EncodeVorbis.
 * MakeSoundFile then puts the engine header in front of either payload without inspecting it.
 * Samples are interleaved throughout, and the functions share no state.
 */
#include "tools/sound/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace hxTools {
namespace {

// Shifting puts the low byte first whatever the machine's own order: 0x12345678 becomes 78 56 34
// 12.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Byte by byte: GCC 12 misjudges a ranged insert into a fresh vector in optimised builds.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Copies the page at once, because its pointers lead into memory that libogg reuses on later calls
// for the stream.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> MakeSoundFile(SoundFileKind kind, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> file;
    PutTag(file, kind == SoundFileKind::Effect ? "SFX " : "MUS ");
    file.push_back('P');
    file.push_back(kSoundFormatVersion);
    file.push_back(0);
    file.push_back(0);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate)
{
    // Counts the samples of all channels, two bytes each.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk header make 36. One second of mono at 22050 Hz has 44100 data
    // bytes and stores 44136.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // Length of the format fields that follow; the 1 after it is the format code for plain PCM.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: stereo at 22050 Hz gives 88200 and 4.
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : samples)
        Put16(out, static_cast<uint16_t>(sample));
    return out;
}

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // The encoder refuses settings it has no mode for. Only `info` exists at this point, so it
    // alone is cleared.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the three header packets out now, since Ogg Vorbis requires audio to begin
    // on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Samples of an incomplete last frame are dropped: five stereo samples make 2 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 1024;
    // The `<=` allows one extra pass with a count of 0, which tells the encoder that the input has
    // ended. 2500 frames go in as 1024, 1024, 452 and 0; empty input makes only the last of these
    // passes.
    for (size_t done = 0; done <= frames;) {
        const size_t count = std::min(kChunk, frames - done);
        if (count > 0) {
            // The encoder wants one array per channel, so the interleaved samples are separated
            // here.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count)); // 0 marks the end
        done += count == 0 ? 1 : count;
        // A chunk may complete no block or several, so blocks, packets and pages are each drained
        // until none is left.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
    }
    // Writes out the last page, which may be only partly filled.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Clears the states before `info`, which the encoder state refers to and which must therefore
    // go last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> Tone(float frequency, int frames, int channels, int rate, float amplitude)
{
    std::vector<float> out;
    out.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i) {
        // Each frame's phase comes from its index, so rounding errors do not add up. At 441 Hz and
        // a rate of 22050 a cycle takes 50 frames.
        const float value =
            amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / static_cast<float>(rate));
        out.insert(out.end(), static_cast<size_t>(channels), value);
    }
    return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples)
{
    std::vector<int16_t> out;
    out.reserve(samples.size());
    // Without the clamp, a sample outside the range would not fit 16 bits. 1.5 becomes 32767 and
    // -1 becomes -32767, so -32768 does not occur.
    for (float sample : samples)
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file succeeds with no bytes. If the file cannot be opened, `bytes` keeps its old
    // content.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace hxTools
