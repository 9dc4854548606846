/*
 * Checks hxCore::FileStream on loose files and on pack entries, both reached through the shared
 * FileManager. A parameterised fixture writes one 18-byte sample in either byte order, then reads
 * it back with the same helper, once from the disk file and once from a pack built out of its
 * bytes. The other tests cover a closed stream, a full disk and a stream object used for a second
 * file. FileManager is a singleton, so a test that sets the host root or adds a pack undoes this
 * before its scratch directory and pack are destroyed.
 */
#include "CaseName.h"
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/filesystem/Streams/FileStream.h"
#include "tools/packfile/PackWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

class FileStreamTest : public ::testing::TestWithParam<int> {
protected:
    FileStreamTest() { files.SetDeviceRoot("host", dir.Name().c_str()); }
    // Runs before the members are destroyed, so the singleton stops pointing at the scratch
    // directory while it still exists.
    ~FileStreamTest() override { files.SetDeviceRoot("host", ""); }

    // Writes a few typed values and a formatted line in the parameter's byte order.
    void WriteSample(const char* path)
    {
        hxCore::FileStream out;
        ASSERT_TRUE(out.OpenWrite(path, GetParam()));
        EXPECT_EQ(out.WriteU32(0x11223344u), 4);
        EXPECT_EQ(out.WriteS16(-2), 2);
        EXPECT_EQ(out.WriteFloat(1.5f), 4);
        EXPECT_EQ(out.Printf("%s=%d;", "lives", 3), 8);
        // 4 + 2 + 4 bytes of numbers and the 8 characters of "lives=3;" make 18; Printf stores no
        // terminator.
        EXPECT_EQ(out.Tell(), 18);
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(out.IsOpen());
    }

    void ReadSample(hxCore::FileStream& in)
    {
        uint32_t word = 0;
        int16_t half = 0;
        float real = 0;
        char text[8] = {};
        uint32_t got = 0;
        EXPECT_EQ(in.ReadU32(word), 0);
        EXPECT_EQ(in.ReadS16(half), 0);
        EXPECT_EQ(in.ReadFloat(real), 0);
        // The return value is left alone and the count checked instead, because this read ends
        // exactly at the end of the file.
        in.Read(text, 8, &got);
        EXPECT_EQ(word, 0x11223344u);
        EXPECT_EQ(half, -2);
        EXPECT_EQ(real, 1.5f);
        EXPECT_EQ(std::string(text, got), "lives=3;");
        // The sample is used up here, so a typed read has to report truncation rather than a plain
        // success.
        EXPECT_EQ(in.ReadU32(word), kStreamTruncated);
        EXPECT_EQ(in.Seek(16, 0), 1);
        EXPECT_EQ(in.ReadU32(word), kStreamTruncated); // two bytes were left
    }

    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
};

TEST_P(FileStreamTest, RoundTripsThroughALooseFile)
{
    WriteSample("host:Sample.bin");
    // The file was created as "Sample.bin" but is found in lower case: names are normalised on
    // their way to the device.
    const std::string bytes = dir.Read("sample.bin");
    ASSERT_EQ(bytes.size(), 18u);
    // The first word is 0x11223344, so the first byte on disk tells the order: 0x11 for big-endian
    // (parameter 1), 0x44 for little-endian (0).
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), GetParam() ? 0x11 : 0x44);

    hxCore::FileStream in;
    // Without a device prefix and in another case, the name must still reach the same file.
    ASSERT_TRUE(in.OpenRead("SAMPLE.BIN", GetParam()));
    ReadSample(in);
    EXPECT_TRUE(in.Close());
}

TEST_P(FileStreamTest, ReadsAPackEntryTheSameWay)
{
    WriteSample("host:sample.bin");
    hxTools::PackWriter writer;
    const std::string bytes = dir.Read("sample.bin");
    writer.Add("inside/sample.bin", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::vector<uint8_t> image = writer.Build();
    std::unique_ptr<PackFile> pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0);
    // The manager is handed a bare pointer while this test keeps ownership, so the pack has to be
    // removed again before the unique_ptr frees it.
    files.AddDevice(pack.get());

    hxCore::FileStream in;
    // Case and backslash differ from the name given to the writer; both sides normalise to
    // "inside/sample.bin".
    ASSERT_TRUE(in.OpenRead("pakf:Inside\\Sample.bin", GetParam()));
    ReadSample(in);
    EXPECT_TRUE(in.Close());
    files.RemoveDevice(pack.get());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, FileStreamTest, ::testing::Values(0, 1), hxTest::ByteOrderName());

TEST(FileStream, OperationsOnAClosedStreamAssertAndDoNothing)
{
    hxTest::RecordingApp app;
    hxCore::FileStream stream;
    EXPECT_FALSE(stream.OpenRead("missing/file.bin", 0));
    // Starts at 7 so that the 0 expected below proves a failed read clears the value.
    uint32_t value = 7;
    EXPECT_NE(stream.ReadU32(value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(stream.Tell(), 0);
    // The name is kept from the failed OpenRead, which lets the message say which stream was
    // meant.
    EXPECT_TRUE(app.Logged("Stream (missing/file.bin) not open!"));
    EXPECT_TRUE(stream.Close());
}

TEST(FileStream, AWriteToAFullDiskFailsAtTheClose)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    files.SetDeviceRoot("host", dir.Name().c_str());
    // Device names are resolved below the root, so the link brings the always-full device inside
    // the scratch directory.
    std::filesystem::create_symlink("/dev/full", dir.Name() + "/full.bin");
    // A small write waits in the buffer and looks written; a large one is refused at once.
    for (const std::size_t size : {std::size_t{24}, std::size_t{256 * 1024}}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        const std::string bytes(size, 'x');
        hxCore::FileStream out;
        ASSERT_TRUE(out.OpenWrite("host:full.bin", 0));
        // The result is not checked, since the two sizes may differ here; what they share is that
        // Close reports the failure.
        out.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(out.Close());
        EXPECT_FALSE(out.IsOpen());
        // Streams are registered under the object's address. A false result means Close had
        // already removed the entry, even though it failed.
        EXPECT_FALSE(files.CloseStream(&out)) << "the file is let go all the same";
    }
    files.SetDeviceRoot("host", "");
}

// A stream let go without Close, or opened again, must leave nothing of its old file under its address.
class FileStreamReuseTest : public ::testing::Test {
protected:
    FileStreamReuseTest()
    {
        files.SetDeviceRoot("host", dir.Name().c_str());
        dir.Write("x.txt", "XXXX");
        dir.Write("y.txt", "YYYY");
        files.AddDevice(pack.get());
    }
    ~FileStreamReuseTest() override
    {
        files.RemoveDevice(pack.get());
        files.SetDeviceRoot("host", "");
    }
    static std::vector<uint8_t> Image()
    {
        hxTools::PackWriter writer;
        writer.Add("in/x.txt", {'x', 'x', 'x', 'x'});
        writer.Add("in/y.txt", {'y', 'y', 'y', 'y'});
        return writer.Build();
    }

    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    // Must stay declared before pack: members are initialised in this order, and pack is created
    // from these bytes.
    std::vector<uint8_t> image = Image();
    std::unique_ptr<PackFile> pack = PackFile::Create(image.data(), static_cast<uint32_t>(image.size()), 0, 0);
};

TEST_F(FileStreamReuseTest, ANewOpeningAtTheSameAddressReadsItsOwnFile)
{
    struct Case {
        const char* first;
        const char* second;
        bool dropped; // destroyed and made again in place, else opened again as it is
        const char* expected;
    };
    // Disk files hold capitals and pack entries small letters, so the text read shows both which
    // file and which device answered. The last case changes device between the two openings, where
    // the first device could otherwise keep an entry of its own.
    const Case cases[] = {
        {"x.txt", "y.txt", true, "YYYY"},
        {"x.txt", "y.txt", false, "YYYY"},
        {"pakf:in/x.txt", "pakf:in/y.txt", true, "yyyy"},
        {"pakf:in/x.txt", "pakf:in/y.txt", false, "yyyy"},
        {"host:x.txt", "pakf:in/y.txt", false, "yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.dropped ? " dropped, then " : " reopened on ") + c.second);
        // An optional builds its value in its own storage, so reset followed by emplace gives a
        // new stream at the old address.
        std::optional<hxCore::FileStream> stream;
        stream.emplace();
        const void* handle = &*stream;
        ASSERT_TRUE(stream->OpenRead(c.first, 0));
        if (c.dropped) {
            stream.reset();
            stream.emplace();
            ASSERT_EQ(&*stream, handle);
        }
        ASSERT_TRUE(stream->OpenRead(c.second, 0));
        char text[4] = {};
        uint32_t got = 0;
        stream->Read(text, 4, &got);
        EXPECT_EQ(std::string(text, got), c.expected);
        EXPECT_TRUE(stream->Close());
        EXPECT_FALSE(files.CloseStream(handle)); // no device still holds the first file
    }
}

} // namespace
