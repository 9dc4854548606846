// stringtable [--buckets N] SOURCE OUTPUT: compiles a "key = text" source into a ".STR" string table.
#include "tools/stringtable/StringTableWriter.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns one text source into one binary table, reading and writing both files whole. The output is
// written only after the whole source has been accepted, so a bad line leaves an earlier output as
// it was. The exit code is 2 for wrong usage, 1 for a file or source error.
int main(int argc, char** argv)
{
    uint32_t buckets = hxTools::StringTableWriter::kDefaultBuckets;
    if (argc == 5 && std::strcmp(argv[1], "--buckets") == 0) {
        // Text that is no number gives 0, which the usage check below refuses.
        buckets = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
        // Afterwards argv[1] and argv[2] are SOURCE and OUTPUT with or without the option.
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || buckets == 0) {
        std::fprintf(stderr, "usage: stringtable [--buckets N] SOURCE OUTPUT\n");
        return 2;
    }
    std::string source;
    if (!hxTools::ReadInputFile(argv[1], source, "stringtable"))
        return 1;
    hxTools::StringTableWriter writer(buckets);
    std::string error;
    if (!hxTools::ReadStringSource(source, writer, error)) {
        std::fprintf(stderr, "stringtable: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return hxTools::WriteOutputFile(argv[2], writer.Build(), "stringtable") ? 0 : 1;
}
