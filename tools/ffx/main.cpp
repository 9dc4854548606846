// hxffx: packs a Lua movie, the images it imports and its sounds into a ".ffx" container.
#include "tools/ffx/FfxWriter.h"
#include "tools/sound/SoundWriter.h"
#include "tools/support/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string BaseName(const std::string& path)
{
    // out/hud.ffx gives hud. A path without a slash or a dot works too, since npos + 1 is 0 and
    // substr accepts npos as a length.
    std::string base = path.substr(path.find_last_of("/\\") + 1);
    return base.substr(0, base.rfind('.'));
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "ERROR!  %s\n", message.c_str());
    return 1;
}

} // namespace

// Images and sounds may be mixed after the two fixed arguments. Everything is collected first and
// checked by CheckMovie, so a refused movie leaves no output written.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: hxffx out.ffx movie.lua [image.dds|image.tga ...] "
                             "[--sound name=file.wav|file.mp3|file.sfx|file.mus[,stream] ...]\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string container = BaseName(out);
    hxUiKit::MovieData movie;
    if (!hxTools::ReadInputFile(argv[2], movie.source, "hxffx"))
        return 1;
    std::vector<hxTools::FfxEntry> entries;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --sound with nothing after it falls through to the image branch and is refused there
        // for its extension.
        if (arg == "--sound" && i + 1 < argc) {
            std::string request = argv[++i];
            const bool streamed = request.size() > 7 && request.compare(request.size() - 7, 7, ",stream") == 0;
            if (streamed)
                request.resize(request.size() - 7);
            // Split at the first equals sign, so a path may contain one but a name cannot. The
            // ,stream ending is already gone by now.
            const std::size_t equals = request.find('=');
            hxUiKit::MovieSound sound;
            std::string error;
            if (equals == std::string::npos ||
                !hxTools::MakeMovieSound(request.substr(0, equals), request.substr(equals + 1), streamed, sound, error))
                return Fail("bad sound " + request + (error.empty() ? "" : ": " + error));
            movie.sounds.push_back(std::move(sound));
            continue;
        }
        std::string ext = arg.substr(arg.rfind('.') + 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != "dds" && ext != "tga")
            return Fail(arg + ": only DDS and TGA images are packed");
        hxTools::FfxEntry entry;
        // Underscores are dropped from the suffix: with container hud, main_bg.dds is packed as
        // hud_mainbg, the name the movie must import.
        std::string suffix = BaseName(arg);
        std::erase(suffix, '_');
        entry.name = container + "_" + suffix;
        entry.format = ext == "dds" ? 0 : 1;
        if (!hxTools::ReadInputFile(arg, entry.bytes, "hxffx"))
            return 1;
        entries.push_back(std::move(entry));
    }
    std::string error;
    if (!hxTools::CheckMovie(container, movie, entries, error))
        return Fail(std::string(argv[2]) + " refused: " + error);
    return hxTools::WriteOutputFile(out, hxTools::WriteFfx(movie.Write(), entries), "hxffx") ? 0 : 1;
}
