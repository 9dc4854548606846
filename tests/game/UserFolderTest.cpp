// The install id the analytics send, kept in the player's folder.
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxplatform/UserFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A stored install-id file as it is written: the id and a line end.
bool IsStoredId(const std::string& text)
{
    // The first character that is not a lowercase hex digit must be at index 32, which is the line
    // end. A stray character earlier would be found first, and a longer file fails the size check.
    return text.size() == 33 && text.back() == '\n' && text.find_first_not_of("0123456789abcdef") == 32;
}

} // namespace

TEST(UserFolder, TheInstallIdIsMadeOnceAndKept)
{
    hxTest::ScratchDir dir;
    hxTest::RecordingApp app;
    const hxPlatform::UserFolder folder(dir.Name() + "/user");
    // Whatever the process lets files be, the id stays the player's own.
    const mode_t umask = ::umask(0);
    // With the umask at 0 no permission bits are masked off, so the 0600 checked below has to come
    // from GetInstallId itself. The old umask is put back before any assertion can leave the test.
    const std::string id = folder.GetInstallId();
    ::umask(umask);
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(dir.Read("user/install-id"), id + "\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir.Name() + "/user/install-id").c_str(), &info), 0);
    // The mask drops the file type bits, leaving only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.GetInstallId(), id);
    // Another folder gets another id, so the id depends on neither the machine nor the process
    // alone.
    EXPECT_NE(hxPlatform::UserFolder(dir.Name() + "/other").GetInstallId(), id);

    // A file that does not hold an id yields an empty id, not a replacement.
    dir.Write("bad/install-id", "not an id\n");
    EXPECT_EQ(hxPlatform::UserFolder(dir.Name() + "/bad").GetInstallId(), "");
    EXPECT_EQ(dir.Read("bad/install-id"), "not an id\n") << "a stored file is never overwritten";
}

// Several first starts at once, released together: every one must end with the stored id, and no
// temporary file may be left beside it.
TEST(UserFolder, RacingFirstStartsAllReturnTheStoredId)
{
    struct Case {
        const char* name;
        const char* stored; // nullptr: no file
        bool folderExists;
    };
    const Case cases[] = {
        {"no folder", nullptr, false},
        {"empty folder", nullptr, true},
        {"kept id", "0123456789abcdef0123456789abcdef\n", true},
        {"malformed file", "not an id\n", true},
    };
    // Each round starts from a new scratch folder, since only a first start can race. Four cases
    // of 8 rounds with 6 racers make 192 child processes.
    constexpr int kRounds = 8;
    constexpr int kRacers = 6;
    hxTest::RecordingApp app;
    for (const Case& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            hxTest::ScratchDir dir;
            if (c.stored)
                dir.Write("user/install-id", c.stored);
            else if (c.folderExists)
                std::filesystem::create_directories(dir.Name() + "/user");
            const std::string path = dir.Name() + "/user";

            // The start pipe holds the children back and the results pipe brings their ids home.
            int start[2], results[2];
            ASSERT_EQ(::pipe(start), 0);
            ASSERT_EQ(::pipe(results), 0);
            std::vector<pid_t> racers;
            for (int i = 0; i < kRacers; ++i) {
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                // The child closes its own copy of the write end, because a read reports the end
                // of the pipe only once every copy is closed. It leaves through _exit, so it never
                // runs the rest of the test or the parent's exit handlers.
                if (pid == 0) {
                    ::close(start[1]);
                    char go;
                    (void)!::read(start[0], &go, 1); // returns once the parent closes its end
                    // Room for 32 characters, the line end and the terminating null. Padding turns
                    // even an empty id into a full 33-byte record.
                    char line[34] = {};
                    const std::string id = hxPlatform::UserFolder(path).GetInstallId();
                    std::snprintf(line, sizeof line, "%-32s\n", id.c_str());
                    (void)!::write(results[1], line, 33); // below PIPE_BUF, so never interleaved
                    ::_exit(0);
                }
                racers.push_back(pid);
            }
            ::close(start[0]);
            ::close(start[1]);
            ::close(results[1]);
            // The parent has closed its write ends by now: the first releases the racers, the
            // second lets the read loop below reach its end. Waiting before reading cannot block
            // the children, as their 198 bytes fit in the pipe.
            for (pid_t pid : racers) {
                int status = 0;
                ::waitpid(pid, &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            std::string all;
            char buffer[512];
            for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
                all.append(buffer, static_cast<std::size_t>(n));
            ::close(results[0]);

            // A fresh folder must end with one well-formed id; a malformed file is refused by everyone.
            const std::string stored = dir.Read("user/install-id");
            if (c.stored) {
                EXPECT_EQ(stored, c.stored) << "a stored file is never overwritten";
            } else {
                EXPECT_TRUE(IsStoredId(stored)) << stored;
            }
            // A malformed file makes the expected answer empty; in the other cases it is the
            // stored id without its line end.
            const std::string expected = IsStoredId(stored) ? stored.substr(0, 32) : "";
            ASSERT_EQ(all.size(), 33u * kRacers);
            for (int i = 0; i < kRacers; ++i) {
                // Record i starts at byte 33 * i, in whatever order the children wrote.
                std::string got = all.substr(33u * i, 32);
                // For an all-blank record find_last_not_of gives npos, and npos + 1 wraps to 0, so
                // the whole string is erased and compares as the empty id.
                got.erase(got.find_last_not_of(' ') + 1);
                EXPECT_EQ(got, expected);
            }
            std::vector<std::string> entries;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                entries.push_back(entry.path().filename().string());
            // Anything besides the id file, such as a temporary file of a racer that lost, fails
            // here.
            EXPECT_EQ(entries, std::vector<std::string>{"install-id"});
        }
    }
}

TEST(UserFolder, TheStandardPlaceFollowsTheEnvironment)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string path;
    };
    // An absolute XDG_DATA_HOME wins. A missing or relative one falls back to HOME, and with
    // neither the path is empty.
    const Case cases[] = {
        {"/data", "/home/p", "/data/vexaroon"},
        {nullptr, "/home/p", "/home/p/.local/share/vexaroon"},
        {"relative", "/home/p", "/home/p/.local/share/vexaroon"},
        {nullptr, nullptr, ""},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The text is copied because setenv and unsetenv may invalidate what getenv returned.
    // Afterwards the two pointers are only tested for null, to tell an unset variable from an
    // empty one.
    const std::string xdgBefore = savedXdg ? savedXdg : "", homeBefore = savedHome ? savedHome : "";
    hxTest::RecordingApp app;
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // The folder is constructed after the variables are set, so each case sees its own
        // environment.
        EXPECT_EQ(hxPlatform::UserFolder().GetPath(), c.path);
    }
    set("XDG_DATA_HOME", savedXdg ? xdgBefore.c_str() : nullptr);
    set("HOME", savedHome ? homeBefore.c_str() : nullptr);
    EXPECT_EQ(hxPlatform::UserFolder("/given").GetPath(), "/given");
}
