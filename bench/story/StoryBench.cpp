// Loading a conversation file of 5,000 lines in 250 conversations, against the same run's walk of its
// records looking each text key up in the string table; the goal is within 3x.
#include "RatioReporter.h"

#include "Managers/ConversationText.h"
#include "hxcore/string/StringManager.h"
#include "tools/conversations/ConversationWriter.h"
#include "tools/stringtable/StringTableWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kConversations = 250;
constexpr int kLineSets = 4;
constexpr int kLinesPerSet = 5;
// Both benchmarks report this as the items done per iteration, so it must equal the number of
// records Story makes.
constexpr int kLines = kConversations * kLineSets * kLinesPerSet;
constexpr int kLanguage = 0;

struct Story {
    Story()
    {
        hxTools::StringTableWriter table(4001);
        for (int c = 0; c < kConversations; ++c)
            for (int s = 0; s < kLineSets; ++s)
                for (int l = 0; l < kLinesPerSet; ++l) {
                    char key[32];
                    std::snprintf(key, sizeof key, "cCONV_%03d_%d_%d", c, s, l);
                    // The two speakers alternate, starting with nitrous. Line numbers count from 1
                    // while the key uses the index from 0.
                    records.push_back({"conversation_" + std::to_string(c), "set" + std::to_string(s), l + 1,
                                       l % 2 != 0 ? "vexaroon" : "nitrous", l % 2 != 0,
                                       l % 2 != 0 ? "Vexaroon" : "Dr. Nitrous", key});
                    table.AddUTF8(key, "A line of about the length a conversation has,#broken once.");
                }
        strings = table.Build();
        file = hxTools::WriteConversations(records);
        StringManager& manager = StringManager::GetInstance();
        manager.LoadResidentSystemTables();
        // The bytes stay in a member of a static object, so they remain in place for as long as
        // the manager may read them.
        manager.LoadStringTableFromMemory(strings.data(), 0, static_cast<int>(strings.size()), kLanguage);
        manager.SetCurrentLanguage(kLanguage);
        // One key stands for the whole table: if the first is found, both benchmarks take the
        // table as loaded.
        loaded = manager.HasString(records.front().textKey.c_str(), -1);
    }
    std::vector<hxTools::ConversationRecord> records;
    std::vector<std::uint8_t> strings;
    std::vector<std::uint8_t> file;
    bool loaded = false; // the string table is there
};

// Built on the first call and shared by both benchmarks. Benchmark functions are entered many
// times over, and the static keeps each entry from loading the table into the manager again.
Story& TheStory()
{
    static Story story;
    return story;
}

// The baseline fetches the text of every record's key and does nothing else. A new WideString is
// made for each lookup, so its construction is counted.
void LookUpKeys(benchmark::State& state)
{
    Story& story = TheStory();
    if (!story.loaded) {
        state.SkipWithError("the string table did not load");
        return;
    }
    StringManager& strings = StringManager::GetInstance();
    for (auto _ : state)
        for (const hxTools::ConversationRecord& record : story.records) {
            WideString text;
            strings.GetString(text, record.textKey.c_str(), -1);
            benchmark::DoNotOptimize(text.GetBuffer());
        }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void LoadConversations(benchmark::State& state)
{
    Story& story = TheStory();
    if (!story.loaded) {
        state.SkipWithError("the string table did not load");
        return;
    }
    for (auto _ : state) {
        ConversationText text;
        // The conversation count is checked within the timed loop, at little cost beside the load,
        // so that a short read cannot pass for a fast one. It shows that all 250 conversations are
        // there, not that each has all its lines.
        if (!text.LoadFromMemory(story.file.data(), static_cast<std::uint32_t>(story.file.size())) ||
            text.GetConversationCount() != kConversations) {
            state.SkipWithError("the file was not read whole");
            // SkipWithError does not leave the loop by itself, so the return is needed.
            return;
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(LookUpKeys)->Name("Conversations5000/baseline");
BENCHMARK(LoadConversations)->Name("Conversations5000/load");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
