// hxlevel: compiles level descriptions into ".inf" files, "vexaroon.omt" and the level and room packs.
#include "tools/level/LevelCompiler.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // "--files" lists the packs' files loose under their paths instead of packing them.
    const bool packed = argc < 2 || std::string(argv[1]) != "--files";
    if (!packed) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: hxlevel [--files] <output folder> <description>...\n");
        return 2;
    }
    LevelCompiler compiler;
    std::string error;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!hxTools::ReadInputFile(argv[i], text, "hxlevel"))
            return 1;
        if (!compiler.Read(text, argv[i], error)) {
            std::fprintf(stderr, "ERROR!  %s\n", error.c_str());
            return 1;
        }
    }
    std::vector<LevelCompiler::OutputFile> files;
    if (!compiler.Build(files, error, packed)) {
        std::fprintf(stderr, "ERROR!  %s\n", error.c_str());
        return 1;
    }
    for (const LevelCompiler::OutputFile& file : files) {
        const std::filesystem::path path = std::filesystem::path(argv[1]) / file.name;
        std::filesystem::create_directories(path.parent_path());
        if (!hxTools::WriteOutputFile(path, file.bytes, "hxlevel"))
            return 1;
    }
    return 0;
}
