#include "GameLog.h"

#include <ctime>

namespace {

// Day, month, year, "-", hour, minute, second of the local time, numbers without leading zeros.
void LogFileName(char* name, std::size_t size)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int numbers[] = {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                           local.tm_hour, local.tm_min,     local.tm_sec};
    char parts[6][12];
    for (int i = 0; i < 6; ++i)
        std::snprintf(parts[i], sizeof(parts[i]), "%d", numbers[i]);
    std::snprintf(name, size, "vexaroon-%s%s%s%s%s%s%s.log", parts[0], parts[1], parts[2], "-", parts[3], parts[4],
                  parts[5]);
}

} // namespace

GameLog::~GameLog()
{
    if (mFile)
        std::fclose(mFile);
}

void GameLog::Write(const char* format, va_list args)
{
    const std::lock_guard lock(mMutex);
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(stdout, format, copy);
    va_end(copy);
    std::fflush(stdout);

    if (mFileWanted && !mFile) {
        char name[96];
        LogFileName(name, sizeof(name));
        mFile = std::fopen(name, "w");
        mFileWanted = mFile != nullptr;
        if (!mFile)
            std::fprintf(stderr, "ERROR!  Cannot open the log file %s\n", name);
    }
    if (mFile) {
        std::vfprintf(mFile, format, args);
        std::fflush(mFile);
    }
}
