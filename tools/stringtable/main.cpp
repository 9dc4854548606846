// stringtable [--buckets N] SOURCE OUTPUT: compiles a "key = text" source into a ".STR" string table.
#include "tools/stringtable/StringTableWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    uint32_t buckets = hxTools::StringTableWriter::kDefaultBuckets;
    if (argc == 5 && std::strcmp(argv[1], "--buckets") == 0) {
        buckets = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || buckets == 0) {
        std::fprintf(stderr, "usage: stringtable [--buckets N] SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "stringtable: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << input.rdbuf();

    hxTools::StringTableWriter writer(buckets);
    std::string error;
    if (!hxTools::ReadStringSource(source.str(), writer, error)) {
        std::fprintf(stderr, "stringtable: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> image = writer.Build();
    std::ofstream output(argv[2], std::ios::binary);
    output.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!output) {
        std::fprintf(stderr, "stringtable: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
