// hxdem <recording text> <output .dem>: turns the recorder's text (or input written by hand in the
// same form) into the frames a replay run reads.
#include "Input/RecordingText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxdem <recording text> <output .dem>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hxdem: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<DemFrame> frames;
    std::string error;
    if (!ParseRecordingText(text.str(), frames, error)) {
        std::fprintf(stderr, "hxdem: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = WriteDemFrames(frames);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "hxdem: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
