// hxptl LIST OUTDIR: writes one placeholder effect per line of a pool list into OUTDIR.
#include "tools/particles/PoolEffect.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hxptl LIST OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hxptl: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<PtlWriter::PoolEffect> pools;
    std::string error;
    if (!PtlWriter::ReadPoolList(text.str(), pools, error)) {
        std::fprintf(stderr, "hxptl: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::filesystem::create_directories(argv[2]);
    for (const PtlWriter::PoolEffect& pool : pools) {
        const std::vector<uint8_t> bytes = PtlWriter::WritePoolEffect(pool);
        const std::filesystem::path path = std::filesystem::path(argv[2]) / pool.file;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "hxptl: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
