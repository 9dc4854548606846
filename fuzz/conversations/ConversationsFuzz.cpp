// Loads arbitrary bytes as the conversation file and looks up the conversations the game starts,
// walking every line each one finds.
#include "MemoryFile.h"
#include "Once.h"
#include "QuietRun.h"

#include "Managers/ConversationText.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Setup {
    hxFuzz::QuietRun run;
    hxFuzz::MemoryFile file{ConversationText::kFileName};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup& setup = hxFuzz::Once<Setup>();
    setup.file.Set(data, size);
    ConversationText text;
    text.Load();
    for (const char* name : {"sparkule", "greenrecharge", "rodar_01_story", "talk", ""})
        for (const char* lineSet : {"1", "intro", "nitrous", "help1"}) {
            const ConversationLineList* lines = nullptr;
            const bool found = text.FindConversation(name, lineSet, lines);
            // A conversation that is not there shows the one error line; one that is has a line.
            if (lines == nullptr || lines->empty() || (!found && lines->size() != 1))
                __builtin_trap();
            for (const ConversationLine& line : *lines)
                if (line.side != 0 && line.side != 1)
                    __builtin_trap();
        }
    return 0;
}
