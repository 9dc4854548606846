#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>

// The game's log: standard output always, and with "-log" also a file named from the local time
// of the first line, kept open until exit. A name already taken gets a "-2", "-3"... suffix, and a
// failed write ends the file with one error line. Safe to write from the loader thread too.
class GameLog {
public:
    GameLog() = default;
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    void EnableFile()
    {
        const std::lock_guard lock(mMutex);
        mFileWanted = true;
    }
    void Write(const char* format, va_list args);

private:
    std::mutex mMutex; // one line at a time, and one lazy open
    bool mFileWanted = false;
    std::FILE* mFile = nullptr;
    char mFileName[112] = {};
};
