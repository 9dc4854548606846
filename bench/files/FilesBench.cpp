// Name lookups in one pack of 30,000 files, and resource resolution over several mounted packs, each
// against a plain hash map or direct pack lookups doing the least work that gives the same answer.

#include "RatioReporter.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "tools/packfile/PackWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times two kinds of lookup against a plainer way to the same answer. The first finds 30,000 names
// in one pack built in memory, against an unordered_map of the same names. The second asks the
// resource manager whether 1,000 files exist across eight mounted packs, against probing those
// packs in turn with ready-made full paths. Both sides of a comparison share one fixture, built on
// first use and outside the timed loops.
constexpr int kNames = 30000;
constexpr int kPacks = 8;
constexpr int kFilesPerPack = 1000;

std::string Name(int i)
{
    char name[64];
    // Name(41) gives level01/texture/surface_00041.tex. The directory repeats every 40 names, but
    // the full index keeps each path unique.
    std::snprintf(name, sizeof name, "level%02d/texture/surface_%05d.tex", i % 40, i);
    return name;
}

// A pack image with the given paths, each holding four bytes.
std::vector<uint8_t> BuildPack(const std::vector<std::string>& paths)
{
    hxTools::PackWriter writer;
    for (const std::string& path : paths)
        writer.Add(path, {1, 2, 3, 4});
    return writer.Build();
}

struct BigPack {
    BigPack()
    {
        for (int i = 0; i < kNames; ++i)
            names.push_back(Name(i));
        image = BuildPack(names);
        pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), PackFile::kResident, 0);
        for (int i = 0; i < kNames; ++i)
            plain.emplace(names[static_cast<size_t>(i)], i);
    }
    std::vector<std::string> names;
    // Declared before pack, so the bytes the pack was created over are destroyed after it.
    std::vector<uint8_t> image;
    std::unique_ptr<PackFile> pack;
    std::unordered_map<std::string, int> plain;
};

BigPack& Big()
{
    // Built on the first call and kept until exit, so repeated runs of either benchmark do not
    // rebuild the pack.
    static BigPack big;
    return big;
}

void LookupBaseline(benchmark::State& state)
{
    BigPack& big = Big();
    for (auto _ : state)
        for (const std::string& name : big.names)
            benchmark::DoNotOptimize(big.plain.find(name));
    state.SetItemsProcessed(state.iterations() * kNames);
}

void LookupPack(benchmark::State& state)
{
    BigPack& big = Big();
    for (auto _ : state)
        for (const std::string& name : big.names)
            benchmark::DoNotOptimize(big.pack->FindEntry(name.c_str()));
    state.SetItemsProcessed(state.iterations() * kNames);
}

// Mounted packs whose files are all in the last one, so every lookup passes the others first.
struct MountedPacks {
    // Builds the eight images first, then creates and mounts the packs in order 0 to 7, so the
    // baseline's walk over packs reaches the wanted one last.
    MountedPacks()
    {
        for (int p = 0; p < kPacks; ++p) {
            std::vector<std::string> paths;
            for (int i = 0; i < kFilesPerPack; ++i)
                paths.push_back("texture/" + std::to_string(p) + "_" + std::to_string(i) + ".tex");
            images.push_back(BuildPack(paths));
        }
        for (int i = 0; i < kFilesPerPack; ++i) {
            // The manager gets the bare name, such as 7_0.tex, and the baseline the path
            // texture/7_0.tex, as stored in the pack.
            files.push_back(std::to_string(kPacks - 1) + "_" + std::to_string(i) + ".tex");
            resolved.push_back("texture/" + files.back());
        }
        for (std::vector<uint8_t>& image : images) {
            // release() gives up the unique_ptr's ownership, so packs holds plain pointers that
            // this struct must not delete.
            packs.push_back(PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 1, 0).release());
            ResourceManager::GetInstance().MountPackFile(packs.back());
        }
        ResourceManager::GetInstance().RegisterHandler("texture", std::make_unique<NullHandler>());
    }

    // Creates no resource, so Destroy has nothing to free; the benchmark only asks whether files
    // exist.
    class NullHandler : public hxCore::ResourceHandler {
    public:
        hxCore::Resource* Create(const char*) override { return nullptr; }
        void Destroy(hxCore::Resource*) override {}
    };

    std::vector<std::vector<uint8_t>> images;
    std::vector<PackFile*> packs; // owned by the file manager once mounted
    std::vector<std::string> files;
    std::vector<std::string> resolved;
};

MountedPacks& Mounted()
{
    static MountedPacks mounted;
    return mounted;
}

void ResolveBaseline(benchmark::State& state)
{
    MountedPacks& mounted = Mounted();
    for (auto _ : state) {
        for (const std::string& path : mounted.resolved) {
            // The break leaves only this inner loop. A path misses in seven packs and is found in
            // the eighth, which makes 8,000 FindEntry calls per iteration.
            for (PackFile* pack : mounted.packs)
                if (pack->FindEntry(path.c_str()) >= 0)
                    break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFilesPerPack);
}

void ResolveManager(benchmark::State& state)
{
    MountedPacks& mounted = Mounted();
    ResourceManager& resources = ResourceManager::GetInstance();
    // The resource manager outlives this function, and the library may call the function several
    // times, so the push is matched by the pop below to keep search paths from piling up.
    resources.PushSearchPath("level");
    for (auto _ : state)
        for (const std::string& file : mounted.files)
            benchmark::DoNotOptimize(resources.Exists("texture", file.c_str()));
    resources.PopSearchPath();
    state.SetItemsProcessed(state.iterations() * kFilesPerPack);
}

BENCHMARK(LookupBaseline)->Name("Lookup30000/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupPack)->Name("Lookup30000/pack")->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveBaseline)->Name("Resolve8Packs/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveManager)->Name("Resolve8Packs/manager")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
