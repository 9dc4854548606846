// hxdem <recording text> <output .dem>: turns the recorder's text (or input written by hand in the
// same form) into the frames a replay run reads.
#include "Input/RecordingText.h"
#include "tools/support/OutputFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxdem <recording text> <output .dem>\n");
        return 2;
    }
    std::string text;
    if (!hxTools::ReadInputFile(argv[1], text, "hxdem"))
        return 1;
    std::vector<DemFrame> frames;
    std::string error;
    if (!ParseRecordingText(text, frames, error)) {
        std::fprintf(stderr, "hxdem: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return hxTools::WriteOutputFile(argv[2], WriteDemFrames(frames), "hxdem") ? 0 : 1;
}
