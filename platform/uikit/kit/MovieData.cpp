/*
 * Reads and writes the movie container. Parse walks the bytes once through a Reader that checks
 * every field against what is left, and Write lays out the same fields in the same order, so a
 * change to one needs its match in the other. Parse fills source and sounds as it goes, so after a
 * false return they may hold part of the data.
 */
#include "platform/uikit/kit/MovieData.h"

#include <cstring>

namespace hxUiKit {

namespace {

// Reads little-endian fields and refuses anything past the end.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool U8(std::uint8_t& out) { return Bytes(&out, 1); }
    bool U32(std::uint32_t& out)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // The top byte is widened first, since shifting it by 24 as an int would overflow from
        // 0x80 up.
        out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    bool Bytes(void* out, std::size_t count)
    {
        // mPos never passes mSize, so this subtraction cannot wrap, while mPos + count could.
        if (count > mSize - mPos)
            return false;
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (count > 0)
            std::memcpy(out, mData + mPos, count);
        mPos += count;
        return true;
    }
    std::size_t Left() const { return mSize - mPos; }

private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every sound takes at least its name length and four words.
constexpr std::size_t kLeastSoundSize = 1 + 16;

} // namespace

bool MovieData::Parse(const std::uint8_t* data, std::size_t size, std::string& error)
{
    Reader in(data, size);
    char magic[4];
    std::uint32_t version = 0, sourceSize = 0, soundCount = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !in.U32(version) || !in.U32(sourceSize) ||
        !in.U32(soundCount)) {
        error = "not a movie";
        return false;
    }
    if (version != kMovieVersion) {
        error = "unknown movie version " + std::to_string(version);
        return false;
    }
    // Checked before the assign, so that a wrong size cannot ask for gigabytes.
    if (sourceSize > in.Left()) {
        error = "source size past the end";
        return false;
    }
    source.assign(sourceSize, '\0');
    in.Bytes(source.data(), sourceSize);
    // Lua's loader takes an escape first byte as a precompiled chunk, which it does not check.
    if (!source.empty() && source[0] == '\x1b') {
        error = "precompiled source";
        return false;
    }
    // Bounds the allocation below by the least each sound takes: with 170 bytes left, 10 sounds
    // may follow and a count of 11 is refused.
    if (soundCount > in.Left() / kLeastSoundSize) {
        error = "sound count past the end";
        return false;
    }
    sounds.assign(soundCount, {});
    for (MovieSound& sound : sounds) {
        std::uint8_t nameLength = 0;
        std::uint32_t byteCount = 0;
        if (!in.U8(nameLength) || in.Left() < nameLength) {
            error = "sound name past the end";
            return false;
        }
        sound.name.assign(nameLength, '\0');
        in.Bytes(sound.name.data(), nameLength);
        if (!in.U32(sound.format) || !in.U32(sound.rate) || !in.U32(sound.startSample) || !in.U32(byteCount) ||
            byteCount > in.Left()) {
            error = "sound " + sound.name + " past the end";
            return false;
        }
        sound.bytes.resize(byteCount);
        in.Bytes(sound.bytes.data(), byteCount);
    }
    // The sounds must end exactly at the end of the data, so a wrong count or length that leaves
    // bytes over is noticed.
    if (in.Left() != 0) {
        error = "bytes after the last sound";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> MovieData::Write() const
{
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kMovieVersion);
    PutU32(out, static_cast<std::uint32_t>(source.size()));
    PutU32(out, static_cast<std::uint32_t>(sounds.size()));
    out.insert(out.end(), source.begin(), source.end());
    for (const MovieSound& sound : sounds) {
        out.push_back(static_cast<std::uint8_t>(sound.name.size()));
        out.insert(out.end(), sound.name.begin(), sound.name.end());
        for (std::uint32_t v :
             {sound.format, sound.rate, sound.startSample, static_cast<std::uint32_t>(sound.bytes.size())})
            PutU32(out, v);
        out.insert(out.end(), sound.bytes.begin(), sound.bytes.end());
    }
    return out;
}

} // namespace hxUiKit
