// hxsfx: wraps an encoded payload (Ogg Vorbis, WAV, MPEG) into an engine ".sfx" or ".mus" file.
#include "tools/sound/SoundWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "sfx") != 0 && std::strcmp(argv[1], "mus") != 0)) {
        std::fprintf(stderr, "usage: hxsfx sfx|mus <payload> <output>\n");
        return 2;
    }
    std::vector<uint8_t> payload;
    if (!hxTools::ReadInputFile(argv[2], payload, "hxsfx"))
        return 1;
    const auto kind = std::strcmp(argv[1], "sfx") == 0 ? hxTools::SoundFileKind::Effect : hxTools::SoundFileKind::Music;
    return hxTools::WriteOutputFile(argv[3], hxTools::MakeSoundFile(kind, payload), "hxsfx") ? 0 : 1;
}
