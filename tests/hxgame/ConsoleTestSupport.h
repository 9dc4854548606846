#pragma once

#include "hxgame/Console/Console.h"

#include <string>
#include <utility>
#include <vector>

namespace hxTest {

// Records the commands and keys a console hands it; answers with a fixed result.
class RecordingHandler : public hxGame::ConsoleEventHandler {
public:
    explicit RecordingHandler(int32_t answer = 0) : mAnswer(answer) {}

    int32_t HandleCommand(hxGame::Console*, const char* line, const hxGame::ConsoleTokens& tokens) override
    {
        mCommands.emplace_back(line, tokens);
        return mAnswer;
    }
    int32_t HandleKey(hxGame::Console*, int32_t key) override
    {
        mKeys.push_back(key);
        return 0;
    }

    int32_t mAnswer;
    std::vector<std::pair<std::string, hxGame::ConsoleTokens>> mCommands;
    std::vector<int32_t> mKeys;
};

// A console line as it reads on screen: up to its NUL, without the trailing padding.
inline std::string Shown(const char* line)
{
    std::string text = line != nullptr ? line : "";
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The lines a console holds, oldest first.
inline std::vector<std::string> History(const hxGame::Console& console)
{
    std::vector<std::string> lines;
    for (uint32_t age = console.GetLineCount(); age-- > 0;)
        lines.push_back(Shown(console.GetLine(age)));
    return lines;
}

} // namespace hxTest
