#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writers of the sound data the engine reads: ".sfx" and ".mus" files and their payloads.
namespace hxTools {

enum class SoundFileKind { Effect, Music };

// The 8-byte engine header: identifier "SFX " or "MUS ", platform mark 'P', format version, two zero bytes.
constexpr size_t kSoundHeaderSize = 8;
constexpr uint8_t kSoundFormatVersion = 1;

std::vector<uint8_t> MakeSoundFile(SoundFileKind kind, const std::vector<uint8_t>& payload);

// Interleaved 16-bit PCM as a RIFF WAVE file.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate);

// Interleaved samples (-1..1) as Ogg Vorbis; empty on failure.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate, float quality = 0.4f);

// A sine tone, interleaved, the same on every channel.
std::vector<float> Tone(float frequency, int frames, int channels, int rate, float amplitude = 0.5f);
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace hxTools
