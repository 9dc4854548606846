// hxmdl <mesh text> <output .mdl>: compiles a readable mesh description (see ModelText.h).
#include "tools/model/ModelText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxmdl <mesh text> <output .mdl>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "hxmdl: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ModelWriter::Model model;
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!ModelWriter::CompileModel(text.str(), model, error) || !ModelWriter::Write(model, bytes, error)) {
        std::fprintf(stderr, "hxmdl: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
