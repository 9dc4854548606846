// hxptl LIST OUTDIR: writes one placeholder effect per line of a pool list into OUTDIR.
#include "tools/particles/PoolEffect.h"
#include "tools/support/OutputFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxptl LIST OUTDIR\n");
        return 2;
    }
    std::string text;
    if (!hxTools::ReadInputFile(argv[1], text, "hxptl"))
        return 1;
    std::vector<PtlWriter::PoolEffect> pools;
    std::string error;
    // The whole list is parsed before anything is created, so a bad line leaves OUTDIR as it was.
    if (!PtlWriter::ReadPoolList(text, pools, error)) {
        std::fprintf(stderr, "hxptl: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Creates missing parents too, and accepts a directory that already exists.
    std::filesystem::create_directories(argv[2]);
    for (const PtlWriter::PoolEffect& pool : pools) {
        // The first failed write ends the run; effects written before it stay in place.
        if (!hxTools::WriteOutputFile(std::filesystem::path(argv[2]) / pool.file, PtlWriter::WritePoolEffect(pool),
                                      "hxptl"))
            return 1;
    }
    return 0;
}
