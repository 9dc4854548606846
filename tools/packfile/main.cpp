// hxpack: builds a pack from files, for the data build.
//   hxpack [--big-endian] [--source FUNCTION] OUTPUT [PATH=FILE]...
// With --source the output is C++ source that builds the pack into a program (see EmbeddedImage.h).
#include "tools/packfile/PackWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: hxpack [--big-endian] [--source FUNCTION] OUTPUT [PATH=FILE]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool bigEndian = false;
    std::string function;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
        if (std::strcmp(argv[arg], "--big-endian") == 0)
            bigEndian = true;
        else if (std::strcmp(argv[arg], "--source") == 0 && arg + 1 < argc)
            function = argv[++arg];
        else
            return Usage();
    }
    if (arg >= argc)
        return Usage();
    const std::string output = argv[arg++];

    hxTools::PackWriter writer(bigEndian);
    for (; arg < argc; ++arg) {
        const std::string entry = argv[arg];
        const size_t equals = entry.find('=');
        if (equals == std::string::npos)
            return Usage();
        const std::string file = entry.substr(equals + 1);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "hxpack: cannot read %s\n", file.c_str());
            return 1;
        }
        std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!writer.Add(entry.substr(0, equals), std::move(data))) {
            std::fprintf(stderr, "hxpack: %s\n", writer.GetError().c_str());
            return 1;
        }
    }

    if (function.empty())
        return writer.Save(output) ? 0 : 1;
    std::ofstream out(output, std::ios::binary);
    out << hxTools::EmbedAsSource(writer.Build(), function);
    return out ? 0 : 1;
}
