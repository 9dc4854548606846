// hxfx <effect text> <output .kfx>: compiles an effect description and its GLSL files.
#include "tools/effect/KfxWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxfx <effect text> <output .kfx>\n");
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "hxfx: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto slash = source.find_last_of('/');
    const std::string base = slash == std::string::npos ? "." : source.substr(0, slash);
    KfxWriter::Effect effect;
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!KfxWriter::CompileEffect(text.str(), base, effect, error) || !KfxWriter::Write(effect, bytes, error)) {
        std::fprintf(stderr, "hxfx: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
