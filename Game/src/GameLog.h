#pragma once

#include <cstdarg>
#include <cstdio>

// The game's log: standard output always, and with "-log" also a file named from the local time
// of the first line, kept open until exit.
class GameLog {
public:
    GameLog() = default;
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    void EnableFile() { mFileWanted = true; }
    void Write(const char* format, va_list args);

private:
    bool mFileWanted = false;
    std::FILE* mFile = nullptr;
};
