/*
 * Tests PCFileDevice directly, without the file manager: its root, its streams, and loads made at
 * once or on a loader thread. A load either fills the caller's buffer or hands out one from
 * PCMemoryHandler, and the buffer's address then identifies the load when asking about it or
 * unloading it. Streams are likewise identified by the address of a handle. Comparing the free
 * bytes of heap 0 before and after shows whether failed or cancelled loads gave their memory back.
 */
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/PC/PCFileDevice.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A file whose size is reported as a page while far fewer bytes can be read: every whole load of it fails.
constexpr const char* kShortFileFolder = "/sys/devices/system/cpu";
constexpr const char* kShortFile = "online";

// Roots the device at the short file's folder (a root is relative to the working directory, as every
// name is to the root); false when the file is not there.
bool RootAtShortFile(PCFileDevice& device)
{
    std::error_code error;
    const std::filesystem::path folder(kShortFileFolder);
    // On failure file_size returns the largest value, which passes the size test, so the error has
    // to be checked as well. It is set by the call on the left and must be read after it.
    if (std::filesystem::file_size(folder / kShortFile, error) <= 64 || error)
        return false;
    // The path is worked out before SetRoot runs, and error is looked at last, so a failed
    // conversion also yields false.
    return device.SetRoot(std::filesystem::relative(folder, error).c_str()) && !error;
}

template <class Done>
bool WaitFor(Done done)
{
    // Polls for roughly five seconds at most (500 waits of 10 ms), then asks once more for the
    // final answer. The condition must therefore bear being called repeatedly.
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class PCFileDeviceTest : public ::testing::Test {
protected:
    PCFileDeviceTest() { device.SetRoot(dir.Name().c_str()); }

    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    // Declared after app and dir so that it is destroyed before them, while its folder and the log
    // recorder still exist.
    PCFileDevice device;
    // Its address serves as the stream's identity; the value is never used.
    const int handle = 0;
};

TEST_F(PCFileDeviceTest, RootGetsItsSlashAndAnOverlongRootIsRefused)
{
    EXPECT_EQ(device.GetRoot(), dir.Name() + "/");
    // The added slash counts: 126 characters become 127, the longest root accepted here, while 127
    // would become 128. A refused root leaves the earlier one in force.
    EXPECT_FALSE(device.SetRoot(std::string(127, 'r').c_str()));
    EXPECT_EQ(device.GetRoot(), dir.Name() + "/");
    EXPECT_TRUE(device.SetRoot(std::string(126, 'r').c_str()));
    EXPECT_EQ(device.GetRoot(), std::string(126, 'r') + "/");
}

TEST_F(PCFileDeviceTest, EveryNameIsBelowTheRootARootedOneToo)
{
    hxTest::ScratchDir outside;
    outside.Write("secret.txt", "s");
    const std::string absolute = std::filesystem::absolute(outside.Name() + "/secret.txt").string();
    ASSERT_TRUE(std::filesystem::exists(absolute));
    // The file exists on the machine, but the device puts its root in front of the name and so
    // looks for a different file.
    EXPECT_FALSE(device.FileExists(absolute.c_str()));
    EXPECT_EQ(device.GetFileSize(absolute.c_str()), -1);
    EXPECT_FALSE(device.OpenStream(&handle, absolute.c_str()));
    void* buffer = nullptr;
    EXPECT_FALSE(device.LoadFile(absolute.c_str(), &buffer, 0, 16, 0, 0, nullptr));
    // Below the root, the same name is a file of the device's own.
    dir.Write(absolute.substr(1), "mine");
    EXPECT_EQ(device.GetFileSize(absolute.c_str()), 4);
}

TEST_F(PCFileDeviceTest, StreamReadsTellAShortReadFromAFullOne)
{
    dir.Write("six.bin", "abcdef");
    ASSERT_TRUE(device.OpenStream(&handle, "six.bin"));
    char bytes[8] = {};
    uint32_t got = 99;
    EXPECT_EQ(device.ReadStream(&handle, bytes, 4, &got), 0);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(device.TellStream(&handle), 4);
    // Two of the four bytes wanted are left: the result turns to 1 and the count says 2.
    EXPECT_EQ(device.ReadStream(&handle, bytes, 4, &got), 1);
    EXPECT_EQ(got, 2u);
    // The offset is added to the end, so -3 in a six-byte file gives position 3. MemStream and
    // PackFile subtract it instead and would take 3 for this.
    EXPECT_TRUE(device.SeekStream(&handle, -3, 2));
    EXPECT_EQ(device.TellStream(&handle), 3);
    // An unknown origin is refused here, while PackFile accepts it and stays where it is.
    EXPECT_FALSE(device.SeekStream(&handle, 0, 3));
    EXPECT_TRUE(device.CloseStream(&handle));
}

TEST_F(PCFileDeviceTest, UnknownStreamsAreErrors)
{
    char byte = 0;
    uint32_t got = 99;
    EXPECT_EQ(device.ReadStream(&handle, &byte, 1, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(device.WriteStream(&handle, &byte, 1), 0);
    EXPECT_FALSE(device.SeekStream(&handle, 0, 0));
    // 0 is also the position of a freshly opened stream, so Tell alone cannot show that a stream
    // is unknown.
    EXPECT_EQ(device.TellStream(&handle), 0);
    EXPECT_FALSE(device.CloseStream(&handle));
}

TEST_F(PCFileDeviceTest, LoadsIntoTheCallersBufferOrItsOwn)
{
    dir.Write("five.bin", "12345");
    char mine[5] = {};
    void* buffer = mine;
    ASSERT_TRUE(device.LoadFile("five.bin", &buffer, sizeof mine, 16, 0, 0, nullptr));
    EXPECT_EQ(buffer, mine);
    EXPECT_EQ(std::string(mine, 5), "12345");
    EXPECT_TRUE(device.UnloadFile(mine)); // not owned: only forgotten
    // Four bytes of room for a five-byte file: the load is refused, and the buffer is not recorded
    // as loaded.
    EXPECT_FALSE(device.LoadFile("five.bin", &buffer, sizeof mine - 1, 16, 0, 0, nullptr));
    EXPECT_FALSE(device.IsFileLoaded(mine));

    void* owned = nullptr;
    uint32_t delivered = 0;
    // A null pointer asks the device to allocate, here on a 128-byte boundary, and the last
    // argument receives the file's size.
    ASSERT_TRUE(device.LoadFile("five.bin", &owned, 0, 128, 0, 0, &delivered));
    EXPECT_EQ(delivered, 5u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(owned) % 128, 0u);
    EXPECT_TRUE(device.UnloadFile(owned));
    // The first unload dropped the record, so the same address is now unknown. The pointer is
    // merely compared, not followed.
    EXPECT_FALSE(device.UnloadFile(owned));

    EXPECT_FALSE(device.LoadFile("missing.bin", &owned, 0, 16, 0, 0, nullptr));
}

TEST_F(PCFileDeviceTest, AFailedLoadFreesItsBufferAndLeavesThePointerClear)
{
    if (!RootAtShortFile(device))
        GTEST_SKIP() << kShortFileFolder << "/" << kShortFile << " is not there";
    // Taken after the root is set, so that the difference measured below comes from the load
    // alone.
    const size_t freeBefore = PCMemoryHandler::GetFreeBytes(0);
    void* buffer = nullptr;
    EXPECT_FALSE(device.LoadFile(kShortFile, &buffer, 0, 16, 0, 0, nullptr));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), freeBefore);
}

TEST_F(PCFileDeviceTest, AsynchronousLoadCompletesOnTheLoaderThread)
{
    dir.Write("async.bin", std::string(100000, 'q'));
    void* buffer = nullptr;
    // Returns with the buffer already allocated but possibly still unfilled; the contents may be
    // read once IsFileLoaded says so.
    ASSERT_TRUE(device.LoadFile("async.bin", &buffer, 0, 16, 0, PCFileDevice::kLoadAsync, nullptr));
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return device.IsFileLoaded(buffer); }));
    EXPECT_EQ(device.GetRequestCount(), 0u);
    EXPECT_EQ(static_cast<const char*>(buffer)[99999], 'q');
    EXPECT_TRUE(device.UnloadFile(buffer));
}

TEST_F(PCFileDeviceTest, AFailingAsynchronousLoadKeepsItsBufferUntilTheCallerUnloadsIt)
{
    if (!RootAtShortFile(device))
        GTEST_SKIP() << kShortFileFolder << "/" << kShortFile << " is not there";
    const size_t freeBefore = PCMemoryHandler::GetFreeBytes(0);
    void* buffer = nullptr;
    // Succeeds although the read is bound to fail, because the request is merely queued. The
    // caller holds the pointer from here on, so the failure cannot free it and is reported through
    // HasLoadFailed until UnloadFile.
    ASSERT_TRUE(device.LoadFile(kShortFile, &buffer, 0, 16, 0, PCFileDevice::kLoadAsync, nullptr));
    ASSERT_TRUE(WaitFor([&] { return device.HasLoadFailed(buffer); }));
    EXPECT_EQ(device.GetRequestCount(), 0u);
    EXPECT_FALSE(device.IsFileLoaded(buffer));
    EXPECT_TRUE(app.Logged("ERROR!  Could not read"));
    EXPECT_TRUE(device.UnloadFile(buffer));
    EXPECT_FALSE(device.HasLoadFailed(buffer));
    EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), freeBefore);
}

TEST_F(PCFileDeviceTest, UnloadingPendingAsynchronousLoadsCancelsThem)
{
    // Four loads of 4 MiB make it likely that some are still waiting when the unloading starts.
    constexpr uint32_t kSize = 4 << 20;
    dir.Write("big.bin", std::string(kSize, 'b'));
    for (const bool callerOwned : {true, false}) {
        SCOPED_TRACE(callerOwned ? "caller's buffers" : "device's buffers");
        const size_t freeBefore = PCMemoryHandler::GetFreeBytes(0);
        std::vector<std::unique_ptr<char[]>> mine;
        std::vector<void*> buffers;
        for (int i = 0; i < 4; ++i) {
            if (callerOwned)
                mine.push_back(std::make_unique<char[]>(kSize));
            // A null pointer selects a buffer from the device. Both variants are tested since
            // unloading must free that kind but merely forget the caller's.
            void* buffer = callerOwned ? mine.back().get() : nullptr;
            ASSERT_TRUE(device.LoadFile("big.bin", &buffer, kSize, 16, 0, PCFileDevice::kLoadAsync, nullptr));
            buffers.push_back(buffer);
        }
        // The requester goes away at once: queued loads are dropped, the one being read is finished first.
        for (void* buffer : buffers) {
            // Has to wait if the loader is in the middle of this buffer; returning earlier would
            // let it write into memory freed below.
            EXPECT_TRUE(device.UnloadFile(buffer));
            EXPECT_FALSE(device.IsFileLoaded(buffer));
            EXPECT_FALSE(device.HasLoadFailed(buffer));
        }
        EXPECT_EQ(device.GetRequestCount(), 0u);
        mine.clear(); // the loader must not write here any more
        EXPECT_EQ(PCMemoryHandler::GetFreeBytes(0), freeBefore);
    }
}

TEST_F(PCFileDeviceTest, ClosingTheDeviceLeavesEveryAsynchronousBufferWithItsCaller)
{
    dir.Write("big.bin", std::string(1 << 20, 'b'));
    // A device of its own, as the fixture's lives until the test is over and the buffers must be
    // examined after the device is gone.
    auto closing = std::make_unique<PCFileDevice>();
    closing->SetRoot(dir.Name().c_str());
    std::vector<void*> buffers(16, nullptr);
    for (void*& buffer : buffers)
        ASSERT_TRUE(closing->LoadFile("big.bin", &buffer, 0, 16, 0, PCFileDevice::kLoadAsync, nullptr));
    closing.reset();
    // Served or not, every buffer is still the caller's to use and to free.
    for (void* buffer : buffers) {
        // Writing a byte touches the memory, which would be an error had the device freed it on
        // closing.
        static_cast<char*>(buffer)[0] = 'x';
        // Freed through the memory handler because the device that could have unloaded it no
        // longer exists.
        PCMemoryHandler::Free(buffer);
    }
}

} // namespace
