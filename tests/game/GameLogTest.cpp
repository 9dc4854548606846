// The log file of "-log": its name, what it never overwrites, and a write that fails.
#include "GameLog.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdarg>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Each test runs in its own scratch folder, as the log file goes to the working folder.
class GameLogTest : public ::testing::Test {
protected:
    // The working folder belongs to the whole process, so TearDown must put it back before the
    // scratch folder goes and later tests run.
    void SetUp() override { std::filesystem::current_path(mDir.Name()); }
    void TearDown() override { std::filesystem::current_path(mHome); }

    // GameLog::Write takes a va_list, so this wrapper lets the tests pass plain arguments.
    static void Log(GameLog& log, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        log.Write(format, args);
        va_end(args);
    }

    // The name a log opened now takes, without its ".log".
    static std::string StemNow()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stem[96];
        // The numbers are not padded: 09:07:03 ends the stem in "973". localtime_r counts months
        // from 0 and years from 1900, hence the two corrections.
        std::snprintf(stem, sizeof(stem), "vexaroon-%d%d%d-%d%d%d", local.tm_mday, local.tm_mon + 1,
                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        return stem;
    }

    static std::map<std::string, std::string> Files()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.is_regular_file()) {
                // Read as binary, so the comparison sees the exact bytes written.
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
            }
        return files;
    }

    // Initialised when the fixture is constructed, before SetUp changes the folder, so it holds
    // the folder to return to.
    const std::filesystem::path mHome = std::filesystem::current_path();
    hxTest::ScratchDir mDir;
};

TEST_F(GameLogTest, RunsInTheSameSecondEachKeepTheirOwnFile)
{
    std::string stem;
    std::map<std::string, std::string> files;
    // Retried only when the clock's second turns under the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Clears what an earlier attempt left, as its files carry another second's name.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove(entry.path());
        stem = StemNow();
        // Takes the plain name in advance, which pushes the two logs on to "-2" and "-3".
        std::ofstream(stem + ".log") << "an earlier run\n";
        {
            GameLog first;
            GameLog second;
            first.EnableFile();
            // Enabled before either log has written a line, so the second must step aside for a
            // file that has only just been opened. The scope then closes both logs before their
            // files are read.
            second.EnableFile();
            Log(first, "first %d\n", 1);
            Log(second, "second %d\n", 1);
            Log(first, "first %d\n", 2);
            Log(second, "second %d\n", 2);
        }
        files = Files();
        // An unchanged stem proves that the names were all taken within one second.
        if (StemNow() == stem)
            break;
    }
    const std::map<std::string, std::string> expected = {
        {stem + ".log", "an earlier run\n"},
        {stem + "-2.log", "first 1\nfirst 2\n"},
        {stem + "-3.log", "second 1\nsecond 2\n"},
    };
    EXPECT_EQ(files, expected);
}

TEST_F(GameLogTest, AFailedWriteIsReportedOnceAndEndsTheFile)
{
    GameLog log;
    log.EnableFile();
    Log(log, "kept\n");
    ASSERT_EQ(Files().size(), 1u);
    // Taken from the folder, not from StemNow(), so a turning second cannot upset the test.
    const std::string name = Files().begin()->first;

    // A file size limit fails the log's writes as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, which lets the process raise it again afterwards. The 8193
    // bytes of the long line cannot fit under 4096.
    small.rlim_cur = 4096;
    // By default this signal ends the process; ignored, it leaves the write to fail with an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const std::string longLine(8192, 'x');
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Log(log, "%s\n", longLine.c_str());
    // Short enough to fit by itself, so its absence shows that the file was given up.
    Log(log, "lost %d\n", 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // Captured only from here, so the output holds just the line logged after the failure.
    testing::internal::CaptureStdout();
    Log(log, "after %d\n", 2);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors, "ERROR!  Cannot write the log file " + name + "\n");
    EXPECT_EQ(out, "after 2\n") << "the standard output goes on";
    const std::string file = Files()[name];
    // Part of the long line may have reached the file before the limit, so only the beginning is
    // compared.
    EXPECT_EQ(file.rfind("kept\n", 0), 0u);
    EXPECT_EQ(file.find("lost"), std::string::npos);
    EXPECT_EQ(file.find("after"), std::string::npos) << "nothing is written after the failure";
}

} // namespace
