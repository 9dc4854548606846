// hxpack: builds a pack from files, for the data build.
//   hxpack [--big-endian] [--source FUNCTION] OUTPUT [PATH=FILE]...
// With --source the output is C++ source that builds the pack into a program (see EmbeddedImage.h).
#include "tools/packfile/PackWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Exit status 2 marks a bad command line; main returns 1 when reading, adding or writing fails.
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
    // Options come before OUTPUT: the loop stops at the first argument without a leading "--". A
    // `--source` with nothing after it has no name to take and ends in the usage text.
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
        // Splits at the first '=', so a file name may contain one but a pack path cannot: "a=b=c"
        // stores the file "b=c" under the path "a".
        const size_t equals = entry.find('=');
        if (equals == std::string::npos)
            return Usage();
        std::vector<uint8_t> data;
        // The first file that fails ends the run before OUTPUT is written.
        if (!hxTools::ReadInputFile(entry.substr(equals + 1), data, "hxpack"))
            return 1;
        if (!writer.Add(entry.substr(0, equals), std::move(data))) {
            std::fprintf(stderr, "hxpack: %s\n", writer.GetError().c_str());
            return 1;
        }
    }

    const std::vector<uint8_t> image = writer.Build();
    // An empty function name selects the raw image.
    const bool written = function.empty()
                             ? hxTools::WriteOutputFile(output, image, "hxpack")
                             : hxTools::WriteOutputFile(output, hxTools::EmbedAsSource(image, function), "hxpack");
    return written ? 0 : 1;
}
