/*
 * Exercises WriteOutputFile and ReadInputFile against real files in a scratch folder. Successful
 * writes are checked by content and by a listing of the folder, and failing ones are run in a
 * forked child so that a process-wide file size limit cannot touch the test runner. The parent
 * then learns the outcome from the child's exit code and inspects the folder itself.
 */
#include "tools/support/OutputFile.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using hxTest::ScratchDir;

// Folders are listed as well as files, by path relative to the top, and the set sorts them, so the
// order in which the file system returns entries does not matter.
std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

TEST(OutputFile, WritingReplacesTheFileWhole)
{
    ScratchDir dir;
    // The old file is longer than the new text, so an overwrite without truncation would leave a
    // tail of 'o' behind.
    dir.Write("out.bin", std::string(100, 'o'));
    ASSERT_TRUE(hxTools::WriteOutputFile(std::filesystem::path(dir.Name()) / "out.bin", std::string("new"), "test"));
    EXPECT_EQ(dir.Read("out.bin"), "new");
    EXPECT_EQ(Listing(dir.Name()), (std::set<std::string>{"out.bin"}));
}

// A write that fails part way leaves the old output as it was and no stray file beside it, so an
// incremental build never takes a cut-short file for an up-to-date one.
TEST(OutputFile, AFailedWriteLeavesTheOldFileWhole)
{
    const struct {
        const char* name;
        const char* target;
        rlim_t sizeLimit; // RLIM_INFINITY for none
    } cases[] = {
        {"the disk fills", "out.bin", 4096},
        {"the target is a folder", "folder", RLIM_INFINITY},
        {"the folder is missing", "missing/out.bin", RLIM_INFINITY},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.Write("out.bin", "old contents");
        dir.Write("folder/inside", "kept");
        const std::filesystem::path target = std::filesystem::path(dir.Name()) / c.target;
        // In a child, so that the size limit holds only for this write.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // By default SIGXFSZ kills a process that writes past its limit. Ignored, the write
            // call fails with an error instead, and the code under test gets to handle it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.sizeLimit, c.sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // These 65536 bytes pass the 4096 byte limit part way through. The child leaves
            // through _exit, which skips the exit handlers and the buffered output it inherited
            // from the runner.
            const std::vector<std::uint8_t> bytes(1 << 16, 'n');
            ::_exit(hxTools::WriteOutputFile(target, bytes, "test") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit code of 1 is a refusal reported by WriteOutputFile. A crash or a kill by a
        // signal fails the WIFEXITED half.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name << ": the write did not fail";
        EXPECT_TRUE(dir.Read("out.bin") == "old contents") << c.name;
        EXPECT_EQ(dir.Read("folder/inside"), "kept") << c.name;
        // Catches a leftover temporary file, and also a "missing" folder created on the way.
        EXPECT_EQ(Listing(dir.Name()), (std::set<std::string>{"out.bin", "folder", "folder/inside"})) << c.name;
    }
}

TEST(OutputFile, ReadingWhatIsNoFileIsRefused)
{
    ScratchDir dir;
    dir.Write("in.txt", "text");
    dir.Write("folder/inside", "text");
    std::string text;
    EXPECT_TRUE(hxTools::ReadInputFile(std::filesystem::path(dir.Name()) / "in.txt", text, "test"));
    EXPECT_EQ(text, "text");
    // A folder can exist and even be opened on some systems, so it is tried as well as a path that
    // is absent.
    for (const char* path : {"folder", "missing.txt"}) {
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(hxTools::ReadInputFile(std::filesystem::path(dir.Name()) / path, bytes, "test")) << path;
    }
}

} // namespace
