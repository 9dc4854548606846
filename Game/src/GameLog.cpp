#include "GameLog.h"

#include <cerrno>
#include <cstring>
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

// Names repeat (within a second, and across times whose digits run together): a taken name gets the
// next free "-2", "-3"... suffix, so that no other run's log is ever emptied.
constexpr int kMaxLogSuffix = 100;

std::FILE* OpenNewLogFile(const char* baseName, char* name, std::size_t size)
{
    std::snprintf(name, size, "%s", baseName);
    const std::size_t stem = std::strlen(baseName) - 4; // without ".log"
    for (int suffix = 2;; ++suffix) {
        if (std::FILE* file = std::fopen(name, "wx"))
            return file;
        if (errno != EEXIST || suffix > kMaxLogSuffix)
            return nullptr;
        std::snprintf(name, size, "%.*s-%d.log", static_cast<int>(stem), baseName, suffix);
    }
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
        mFile = OpenNewLogFile(name, mFileName, sizeof(mFileName));
        mFileWanted = mFile != nullptr;
        if (!mFile)
            std::fprintf(stderr, "ERROR!  Cannot open the log file %s\n", name);
    }
    if (mFile && (std::vfprintf(mFile, format, args) < 0 || std::fflush(mFile) != 0)) {
        // A full disk: said once, and the file is left as it is.
        std::fprintf(stderr, "ERROR!  Cannot write the log file %s\n", mFileName);
        std::fclose(mFile);
        mFile = nullptr;
        mFileWanted = false;
    }
}
