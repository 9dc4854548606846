// hxfx <effect text> <output .kfx>: compiles an effect description and its GLSL files.
#include "tools/effect/KfxWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>

// Returns 2 for a wrong argument count, 1 when reading, compiling, building or writing fails, and
// 0 on success. The output is written only after both effect steps succeed.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxfx <effect text> <output .kfx>\n");
        return 2;
    }
    const std::string source = argv[1];
    std::string text;
    if (!hxTools::ReadInputFile(source, text, "hxfx"))
        return 1;
    // GLSL paths are relative to the effect text's folder: fx/water.txt gives fx, and a bare
    // water.txt gives the current folder.
    const auto slash = source.find_last_of('/');
    const std::string base = slash == std::string::npos ? "." : source.substr(0, slash);
    KfxWriter::Effect effect;
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!KfxWriter::CompileEffect(text, base, effect, error) || !KfxWriter::Write(effect, bytes, error)) {
        std::fprintf(stderr, "hxfx: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return hxTools::WriteOutputFile(argv[2], bytes, "hxfx") ? 0 : 1;
}
