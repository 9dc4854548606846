// hxmdl <mesh text> <output .mdl>: compiles a readable mesh description (see ModelText.h).
#include "tools/model/ModelText.h"
#include "tools/support/OutputFile.h"

#include <cstdio>

// Compiles the mesh text into a Model, writes that as image bytes and saves them, stopping at the
// first step that fails. Returns 2 for a wrong argument count, 1 for a failed step and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxmdl <mesh text> <output .mdl>\n");
        return 2;
    }
    std::string text;
    if (!hxTools::ReadInputFile(argv[1], text, "hxmdl"))
        return 1;
    ModelWriter::Model model;
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!ModelWriter::CompileModel(text, model, error) || !ModelWriter::Write(model, bytes, error)) {
        std::fprintf(stderr, "hxmdl: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return hxTools::WriteOutputFile(argv[2], bytes, "hxmdl") ? 0 : 1;
}
