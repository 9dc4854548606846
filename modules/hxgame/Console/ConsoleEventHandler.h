#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hxGame {

class Console;

// The words of a command line, split at spaces.
using ConsoleTokens = std::vector<std::string>;

// Something that answers console commands. The console hands every command to every handler;
// each answers by printing into the console.
class ConsoleEventHandler {
public:
    // 1 when the handler recognised the command. line is the command without the prompt.
    virtual int32_t HandleCommand(Console* console, const char* line, const ConsoleTokens& tokens) = 0;
    // Called after every update in which the console took a key, with the last key's engine code.
    virtual int32_t HandleKey(Console*, int32_t) { return 0; }
    virtual ~ConsoleEventHandler() = default;
};

} // namespace hxGame
