/*
 * Packs a Lua movie with its images into one .ffx container, turns sound files into movie sounds,
 * and tries a movie out before it is packed. CheckMovie runs the serialised movie in a real LuaKit
 * whose file and image callbacks are a ProbeFiles, then compares the image names that probe
 * collected with the entries. WriteFfx does no checking of its own, so a caller that wants it must
 * call CheckMovie first.
 */
#include "tools/ffx/FfxWriter.h"

#include "hxcore/Hash.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/lua/LuaKit.h"
#include "tools/sound/SoundWriter.h"

#include <algorithm>
#include <cstring>

namespace hxTools {

namespace {

// Overwrites four bytes, lowest first, so at + 4 must lie within out.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at)
{
    // A byte promotes to int, so the top one is made unsigned before the shift; 0x80 or more would
    // otherwise reach the sign bit.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::string Extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The fields of a PCM WAV file; false when it is not one.
bool ReadWav(const std::vector<std::uint8_t>& file, std::uint32_t& channels, std::uint32_t& rate, std::uint32_t& bits,
             std::vector<std::uint8_t>& pcm)
{
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return false;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = GetU32(&file[at + 4]);
        if (size > file.size() - at - 8)
            return false;
        const std::uint8_t* body = &file[at + 8];
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && size >= 16) {
            // Format tag 1 is plain PCM. This chunk must come before data, as the data branch
            // decides at once from what has been read.
            format = (body[0] | (body[1] << 8)) == 1;
            channels = body[2] | (body[3] << 8);
            rate = GetU32(body + 4);
            bits = body[14] | (body[15] << 8);
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            pcm.assign(body, body + size);
            return format && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0;
        }
        // RIFF chunks are padded to an even length, and the size leaves the pad byte out: a 5-byte
        // chunk moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Serves the movie being checked to the kit and notes what it imports.
class ProbeFiles final : public hxUiKit::FileOpener, public hxUiKit::ImageLoader, public hxUiKit::ImageCreator {
public:
    explicit ProbeFiles(std::vector<std::uint8_t> movie) : mMovie(std::move(movie)) {}
    std::unique_ptr<hxUiKit::File> OpenFile(const char*, std::int32_t, std::int32_t) override;
    std::unique_ptr<hxUiKit::ImageInfo> LoadImage(const char* url) override { return Note(url); }
    std::unique_ptr<hxUiKit::ImageInfo> CreateImage(std::int32_t, const char* url, std::int32_t, std::int32_t) override
    {
        return Note(url);
    }
    std::vector<std::string> imports;

private:
    std::unique_ptr<hxUiKit::ImageInfo> Note(const char* url)
    {
        // No image is decoded: the url is recorded and the kit gets null.
        imports.push_back(url);
        return nullptr;
    }
    std::vector<std::uint8_t> mMovie;
};

std::unique_ptr<hxUiKit::File> ProbeFiles::OpenFile(const char*, std::int32_t, std::int32_t)
{
    return std::make_unique<hxUiKit::MemoryFile>(mMovie.data(), mMovie.size());
}

class LogToString final : public hxUiKit::Log {
public:
    void LogMessage(const char* text) override { messages += text; }
    std::string messages;
};

} // namespace

std::vector<std::uint8_t> WriteFfx(const std::vector<std::uint8_t>& movie, const std::vector<FfxEntry>& entries)
{
    // The header is 24 bytes and each table record 20. The space is reserved first and the records
    // are filled in once the data positions are known.
    const std::size_t table = 24 + 20 * entries.size();
    std::vector<std::uint8_t> out(table);
    std::memcpy(out.data(), "HFFX", 4);
    PutU32(out, 4, 1);
    PutU32(out, 12, static_cast<std::uint32_t>(movie.size()));
    PutU32(out, 16, static_cast<std::uint32_t>(entries.size()));
    out.insert(out.end(), movie.begin(), movie.end());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With one entry and a 30-byte movie, out is 24 + 20 + 30 = 74 bytes long here and grows
        // to 80; the record then stores 72, as its offset counts from byte 8.
        out.resize((out.size() + 15) & ~std::size_t{15});
        const std::size_t entry = 24 + 20 * i;
        PutU32(out, entry, CRC32String(entries[i].name.c_str(), 0));
        PutU32(out, entry + 4, entries[i].format);
        PutU32(out, entry + 8, 1);
        PutU32(out, entry + 12, static_cast<std::uint32_t>(entries[i].bytes.size()));
        PutU32(out, entry + 16, static_cast<std::uint32_t>(out.size() - 8));
        out.insert(out.end(), entries[i].bytes.begin(), entries[i].bytes.end());
    }
    return out;
}

bool MakeMovieSound(const std::string& name, const std::string& path, bool streamed, hxUiKit::MovieSound& out,
                    std::string& error)
{
    if (name.empty() || name.size() > 255) {
        error = "a sound name of 1 to 255 characters";
        return false;
    }
    out.name = name;
    const std::uint32_t stream = streamed ? 0x1000u : 0u;
    const std::string ext = Extension(path);
    // The bytes hold the path itself and the file is not opened here, so a missing one is not
    // reported by this call.
    if (ext == "sfx" || ext == "mus") {
        out.format = 0x2000u | stream;
        out.bytes.assign(path.begin(), path.end());
        return true;
    }
    std::vector<std::uint8_t> file;
    if (!ReadFileBytes(path, file)) {
        error = "cannot read " + path;
        return false;
    }
    if (ext == "mp3") {
        out.format = 0x200u | stream;
        out.bytes = std::move(file);
        return true;
    }
    std::uint32_t channels = 0, bits = 0;
    if (ext != "wav" || !ReadWav(file, channels, out.rate, bits, out.bytes)) {
        error = path + " is not an 8- or 16-bit PCM WAV, MP3, .sfx or .mus file";
        return false;
    }
    // Streamed 16-bit stereo gives 0x100 + 2 + 8 + 0x1000 = 0x110A; 8-bit mono that is not
    // streamed gives 0x101.
    out.format = 0x100u | (bits == 16 ? 2u : 1u) | (channels == 2 ? 8u : 0u) | stream;
    return true;
}

bool CheckMovie(const std::string& containerName, const hxUiKit::MovieData& movie, const std::vector<FfxEntry>& entries,
                std::string& error)
{
    // files and log are declared before kit so that they outlive it, as it is handed pointers to
    // them.
    ProbeFiles files(movie.Write());
    LogToString log;
    hxUiKit::LuaKit kit;
    kit.SetLog(&log);
    kit.SetFileOpener(&files);
    kit.SetImageLoader(&files);
    kit.SetImageCreator(&files);
    if (!kit.CreateMovie((containerName + ".ffx").c_str(), 0)) {
        error = log.messages;
        return false;
    }
    for (const std::string& url : files.imports) {
        // ui/hud_logo.tga becomes hud_logo. Without a slash, npos + 1 wraps to 0 and the whole
        // text is kept. The comparison below is case-sensitive.
        std::string base = url.substr(url.find_last_of("/\\") + 1);
        base = base.substr(0, base.rfind('.'));
        const bool packed =
            std::any_of(entries.begin(), entries.end(), [&](const FfxEntry& e) { return e.name == base; });
        if (!packed) {
            error = "the movie imports " + url + ", which is not packed as " + containerName + "_<suffix>";
            return false;
        }
    }
    return true;
}

} // namespace hxTools
