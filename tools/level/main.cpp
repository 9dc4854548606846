// hxlevel: compiles level descriptions into ".inf" files, "vexaroon.omt" and the level and room packs.
#include "tools/level/LevelCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
        std::ifstream in(argv[i]);
        if (!in) {
            std::fprintf(stderr, "ERROR!  cannot read %s\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!compiler.Read(text.str(), argv[i], error)) {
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
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "ERROR!  cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
