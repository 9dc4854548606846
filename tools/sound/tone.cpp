// hxtone: a placeholder sound: a sine tone as 16-bit mono WAV inside an engine ".sfx" or ".mus" file.
#include "tools/sound/SoundWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // The argument count is tested first in each of these lines, so a missing argument is not
    // read.
    const bool effect = argc == 5 && std::strcmp(argv[1], "sfx") == 0;
    const bool music = argc == 5 && std::strcmp(argv[1], "mus") == 0;
    const float frequency = argc == 5 ? std::strtof(argv[2], nullptr) : 0.0f;
    const float seconds = argc == 5 ? std::strtof(argv[3], nullptr) : 0.0f;
    // strtof gives 0 for text that is no number, and the negated comparisons refuse that as well
    // as NaN.
    if ((!effect && !music) || !(frequency > 0.0f) || !(seconds > 0.0f) || seconds > 60.0f) {
        std::fprintf(stderr, "usage: hxtone sfx|mus <frequency> <seconds up to 60> <output>\n");
        return 2;
    }
    constexpr int kRate = 22050;
    // Part frames are cut off: 0.5 s gives 11025 frames. The limit of 60 s keeps the count within
    // 1323000.
    const auto frames = static_cast<int>(seconds * kRate);
    const std::vector<uint8_t> wav =
        hxTools::MakeWav(hxTools::ToPcm16(hxTools::Tone(frequency, frames, 1, kRate)), 1, kRate);
    const auto kind = effect ? hxTools::SoundFileKind::Effect : hxTools::SoundFileKind::Music;
    return hxTools::WriteOutputFile(argv[4], hxTools::MakeSoundFile(kind, wav), "hxtone") ? 0 : 1;
}
