/*
 * Checks how file names are turned into a device and a path below that device's folder, and which
 * devices are asked in which order. Fake devices registered with the process-wide manager note
 * each query in a shared list, while the host device works on real files in scratch folders. Names
 * are normalised first, and a refused name reaches no device. The last test follows a device that
 * is retired while a stream is still open on it.
 */
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/Streams/FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Answers FileExists from a fixed set and notes every path it is asked about.
class FakeDevice : public FileDevice {
public:
    // The list of queries is held by reference and shared between devices, so it shows the order
    // across them. It must outlive the device.
    FakeDevice(const char* id, std::vector<std::string> files, std::vector<std::string>& asked)
        : mId(MakeDeviceId(id)), mFiles(std::move(files)), mAsked(asked), mName(id)
    {
    }
    bool FileExists(const char* path) override
    {
        // Prefixes the path with the device's name, so a query can be traced to the device that
        // received it.
        mAsked.push_back(mName + ":" + path);
        return std::find(mFiles.begin(), mFiles.end(), path) != mFiles.end();
    }
    DeviceId GetDeviceId() const override { return mId; }
    bool LoadFile(const char*, void**, uint32_t, uint32_t, int, uint32_t, uint32_t*) override { return false; }
    bool UnloadFile(const void*) override { return false; }
    int32_t GetFileSize(const char*) override { return -1; }
    bool IsFileLoaded(const void*) override { return false; }
    bool CreateStream(StreamHandle, const char*) override { return false; }
    bool OpenStream(StreamHandle, const char*) override { return false; }
    bool CloseStream(StreamHandle) override { return false; }
    int ReadStream(StreamHandle, void*, uint32_t, uint32_t*) override { return 1; }
    int32_t WriteStream(StreamHandle, const void*, uint32_t) override { return 0; }
    bool SeekStream(StreamHandle, int32_t, int) override { return false; }
    int32_t TellStream(StreamHandle) override { return 0; }

private:
    DeviceId mId;
    std::vector<std::string> mFiles;
    std::vector<std::string>& mAsked;
    std::string mName;
};

// Opens any path as a stream, counts its open streams as files in use and notes its own deletion.
class StreamDevice : public FakeDevice {
public:
    StreamDevice(std::vector<std::string>& asked, bool& deleted) : FakeDevice("strm", {}, asked), mDeleted(deleted) {}
    // Reports the deletion through a flag owned by the test, since the manager may delete a
    // retired device itself.
    ~StreamDevice() override { mDeleted = true; }
    bool OpenStream(StreamHandle stream, const char*) override
    {
        mStreams.push_back(stream);
        return true;
    }
    // std::erase returns how many entries it removed, so closing a stream that isn't open here
    // gives false.
    bool CloseStream(StreamHandle stream) override { return std::erase(mStreams, stream) > 0; }
    // A count above zero keeps a retired device alive until the last stream is closed.
    int GetLoadedFileCount() const override { return static_cast<int>(mStreams.size()); }

private:
    std::vector<StreamHandle> mStreams;
    bool& mDeleted;
};

// The manager is a process-wide singleton: leave it as it was found.
class FileManagerTest : public ::testing::Test {
protected:
    ~FileManagerTest() override
    {
        for (FileDevice* device : mAdded) {
            // Removed from the manager before it is deleted, so that the manager holds no pointer
            // to a dead device.
            files.RemoveDevice(device);
            delete device;
        }
        files.SetDeviceRoot("host", "");
        files.SetDefaultDeviceId("host");
    }
    void Add(FileDevice* device)
    {
        // Remembers the device for deletion by the destructor. A device that will be retired must
        // not be added this way, or it would be deleted twice.
        mAdded.push_back(device);
        files.AddDevice(device);
    }

    hxTest::RecordingApp app;
    FileManager& files = FileManager::GetInstance();
    std::vector<std::string> asked;

private:
    std::vector<FileDevice*> mAdded;
};

TEST(FileManagerPaths, NormalisesCaseSeparatorsAndPrefix)
{
    struct Case {
        std::string path;
        bool accepted;
        std::string normalised;
    };
    // 255 characters is the longest accepted name, counted after the device prefix is taken off.
    // This is why "host:" plus 255 characters still passes and one more is refused.
    const std::string longest(255, 'a');
    // A four-letter device prefix is stripped, whereas "ab:" stays part of the name. Only a
    // component that is exactly ".." is refused, so "..hidden" passes.
    const Case cases[] = {
        {"HOME:Levels\\A.INF", true, "levels/a.inf"},
        {"pakf:x/y.tex", true, "x/y.tex"},
        {"ab:c", true, "ab:c"},
        {"host:", true, ""},
        {longest, true, longest},
        {"host:" + longest, true, longest},
        {longest + "b", false, ""},
        {"host:" + longest + "b", false, ""},
        {"../secret", false, ""},
        {"levels\\..\\..\\secret", false, ""},
        {"levels/..hidden/a", true, "levels/..hidden/a"},
        // Rooted or on a drive: names of other folders.
        {"/etc/passwd", false, ""},
        {"host:/etc/passwd", false, ""},
        {"\\\\server\\share\\a.pak", false, ""},
        {"\\levels\\a.inf", false, ""},
        {"C:\\levels\\a.inf", false, ""},
        {"pakf:c:a.inf", false, ""},
        {"levels//a.inf", true, "levels//a.inf"},
    };
    hxTest::RecordingApp app;
    for (const Case& c : cases) {
        char out[FileManager::kPathSize];
        EXPECT_EQ(FileManager::NormalisePath(c.path.c_str(), out), c.accepted) << c.path;
        // A refused path leaves an empty string in the output, so the buffer can be compared in
        // every case.
        EXPECT_EQ(out, c.normalised) << c.path;
    }
    EXPECT_TRUE(app.Logged("ERROR!  Path too long"));
    EXPECT_TRUE(app.Logged("ERROR!  Path leaves its folder: ../secret"));
    EXPECT_TRUE(app.Logged("ERROR!  Path leaves its folder: host:/etc/passwd"));
}

// A name from data never reaches a file outside the device's folder, whatever the device would make of it.
TEST_F(FileManagerTest, ARootedNameIsRefusedEvenWhenTheFileIsThere)
{
    hxTest::ScratchDir root, outside;
    files.SetDeviceRoot("host", root.Name().c_str());
    outside.Write("secret.pak", "s");
    // The file exists and the name is its real location, so a lookup that passed the name on would
    // succeed.
    const std::string absolute = std::filesystem::absolute(outside.Name() + "/secret.pak").string();
    const int handle = 0;
    void* buffer = nullptr;
    EXPECT_FALSE(files.FileExists(absolute.c_str()));
    EXPECT_EQ(files.GetFileSize(absolute.c_str()), -1);
    EXPECT_FALSE(files.LoadFile(absolute.c_str(), &buffer, 0, 16, 0, 0, nullptr));
    EXPECT_EQ(files.OpenStream(&handle, absolute.c_str()), nullptr);
    // A stream can only be created with a device named, so the prefix makes sure that the path
    // itself is what gets refused.
    EXPECT_EQ(files.CreateStream(&handle, ("host:" + absolute + ".new").c_str()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(absolute + ".new"));
    EXPECT_TRUE(app.Logged("ERROR!  Path leaves its folder: " + absolute));
}

TEST_F(FileManagerTest, DeviceIdsComeFromThePrefix)
{
    EXPECT_EQ(files.GetDeviceIdFromPath("HOME:a"), MakeDeviceId("host"));
    EXPECT_EQ(files.GetDeviceIdFromPath("Pakf:a"), MakeDeviceId("pakf"));
    // A name without a prefix, or too short to hold one, gives id 0.
    EXPECT_EQ(files.GetDeviceIdFromPath("a/b"), 0u);
    EXPECT_EQ(files.GetDeviceIdFromPath("hom"), 0u);
    files.SetDefaultDeviceId("pakf");
    // "home" stands for whichever device is the default, so its id changes along with the default.
    EXPECT_EQ(files.GetDeviceIdFromPath("home:a"), MakeDeviceId("pakf"));
}

TEST_F(FileManagerTest, ChoosesDevicesByPrefixThenPacksAndDefaultInListOrder)
{
    // The two packs stand on either side of another device that also has the file, so an answer
    // from that one would show in the list.
    Add(new FakeDevice("pakf", {}, asked));
    Add(new FakeDevice("othr", {"x/y.tex"}, asked));
    Add(new FakeDevice("pakf", {"x/y.tex"}, asked));

    EXPECT_TRUE(files.FileExists("X\\Y.tex"));
    // The first pack doesn't have the file and the second does. The device between them is
    // skipped, because an unprefixed name goes only to packs and the default device.
    EXPECT_EQ(asked, (std::vector<std::string>{"pakf:x/y.tex", "pakf:x/y.tex"}));

    asked.clear();
    EXPECT_TRUE(files.FileExists("pakf:x/y.tex"));
    EXPECT_EQ(asked, (std::vector<std::string>{"pakf:x/y.tex", "pakf:x/y.tex"}));

    asked.clear();
    EXPECT_FALSE(files.FileExists("HOME:Levels\\A.INF"));
    EXPECT_TRUE(asked.empty()); // only the default device ("host") was asked

    asked.clear();
    // An id passed as an argument selects the device without a prefix in the name.
    EXPECT_TRUE(files.FileExists("x/y.tex", MakeDeviceId("othr")));
    EXPECT_EQ(asked, (std::vector<std::string>{"othr:x/y.tex"}));
}

TEST_F(FileManagerTest, LooseFilesLiveBelowTheRootInLowerCase)
{
    hxTest::ScratchDir dir;
    dir.Write("DATA/PC/levels/a.inf", "level");
    // The root keeps its upper case while its backslash is converted. Only the name below it is
    // put in lower case, which matters where the file system distinguishes case.
    EXPECT_TRUE(files.SetDeviceRoot("host", (dir.Name() + "/DATA\\PC").c_str()));

    EXPECT_TRUE(files.FileExists("HOME:Levels\\A.INF"));
    EXPECT_EQ(files.GetFileSize("levels/a.inf"), 5);
    EXPECT_EQ(files.GetFileSize("levels/missing.inf"), -1);

    void* buffer = nullptr;
    ASSERT_TRUE(files.LoadFile("Levels/A.inf", &buffer, 0, 16, 0, 0, nullptr));
    // The length is given explicitly, because the file's five bytes include no terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), 5), "level");
    EXPECT_TRUE(files.IsFileLoaded(buffer));
    // Takes the address of the pointer so that it can be set to null once the buffer is released.
    EXPECT_TRUE(files.UnloadFile(&buffer));
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(FileManagerTest, APathOverTheLimitIsRefusedNotCut)
{
    hxTest::ScratchDir dir;
    files.SetDeviceRoot("host", dir.Name().c_str());
    // 200 + 1 + 54 characters make exactly the limit of 255.
    const std::string cut = std::string(200, 'a') + "/" + std::string(54, 'b'); // 255 characters
    dir.Write(cut, "x");
    ASSERT_TRUE(files.FileExists(cut.c_str()));

    // Cut to 255 characters, this name would match the file just written and be reported as found.
    EXPECT_FALSE(files.FileExists((cut + "c").c_str()));
    EXPECT_TRUE(app.Logged("ERROR!  Path too long (256 characters)"));
}

TEST_F(FileManagerTest, UnloadingAnUnknownBufferKeepsThePointer)
{
    char own = 0;
    // This address didn't come from LoadFile, so no device recognises it and the pointer is left
    // as it was.
    void* buffer = &own;
    EXPECT_FALSE(files.UnloadFile(&buffer));
    EXPECT_EQ(buffer, &own);
}

TEST_F(FileManagerTest, StreamsAreCreatedOnlyOnANamedDevice)
{
    hxTest::ScratchDir dir;
    files.SetDeviceRoot("host", dir.Name().c_str());
    const int handle = 0;

    // Opening can search the devices for an existing file, but a new one could go anywhere, so
    // creation needs a prefix.
    EXPECT_EQ(files.CreateStream(&handle, "out.txt"), nullptr);
    EXPECT_TRUE(app.Logged("You need to specify a device id to create a stream!"));

    FileDevice* device = files.CreateStream(&handle, "HOST:Out.txt");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->WriteStream(&handle, "hello", 5), 5);
    // Closed before the file is read back below. The second close fails because the handle is no
    // longer open.
    EXPECT_TRUE(files.CloseStream(&handle));
    EXPECT_FALSE(files.CloseStream(&handle));
    EXPECT_EQ(dir.Read("out.txt"), "hello");

    EXPECT_EQ(files.OpenStream(&handle, "missing.txt"), nullptr);
    EXPECT_EQ(files.OpenStream(&handle, "out.txt"), device);
    EXPECT_TRUE(files.CloseStream(&handle));
}

TEST_F(FileManagerTest, ARetiredDeviceGoesWhenItsLastStreamIsLetGo)
{
    hxTest::ScratchDir dir;
    files.SetDeviceRoot("host", dir.Name().c_str());
    dir.Write("loose.txt", "loose");
    constexpr size_t kWays = 3;
    // The three ways a stream gives up its file: an explicit close, its destructor, and opening
    // another file with the same object.
    const std::function<void(std::optional<hxCore::FileStream>&)> letGo[kWays] = {
        [](std::optional<hxCore::FileStream>& stream) { EXPECT_TRUE(stream->Close()); },
        [](std::optional<hxCore::FileStream>& stream) { stream.reset(); },
        [](std::optional<hxCore::FileStream>& stream) { EXPECT_TRUE(stream->OpenRead("loose.txt", 0)); },
    };
    static bool deleted[kWays]; // outlives a device left behind
    for (size_t i = 0; i < kWays; ++i) {
        SCOPED_TRACE("way " + std::to_string(i));
        deleted[i] = false;
        auto* device = new StreamDevice(asked, deleted[i]);
        // Registered directly instead of through the fixture's Add, because the manager deletes
        // this device after it is retired.
        files.AddDevice(device);
        // Optional, so that one of the ways can destroy the stream in the middle of a pass.
        std::optional<hxCore::FileStream> stream;
        stream.emplace();
        ASSERT_TRUE(stream->OpenRead("strm:a.bin", 0));
        // From here the manager decides when the device is deleted, so the test looks only at the
        // flag and no longer at the device.
        files.RetireDevice(device);
        EXPECT_FALSE(deleted[i]); // a stream is still open on it
        letGo[i](stream);
        EXPECT_TRUE(deleted[i]);
    }
}

} // namespace
