/*
 * Exercises the resource manager together with the file manager: loading by type and name,
 * reference counts, search paths, and mounting and releasing packs. A small text resource stands
 * in for a real type and counts its live instances. The fixture points the "host" device at a
 * scratch folder and registers the "text" handler, then undoes both, because the managers are
 * shared by all tests in the process. Most tests write loose files or a pack, load through the
 * manager, and compare the text or the resolved path to see which copy was chosen. The last test
 * stands apart and checks the pointer table of a raw resource image.
 */
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/filesystem/Streams/FileStream.h"
#include "hxcore/resource/ResourceManager.h"
#include "tools/packfile/PackWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A resource holding the text of its file; a file that reads "bad" does not load.
class TextResource : public hxCore::GenericResource {
public:
    TextResource() { ++sLive; }
    ~TextResource() override { --sLive; }

    // Reads the whole file into a buffer owned by the file manager and copies the text out. The
    // size is asked for separately because the text is taken by length, not up to a terminator.
    bool Load(const char* path) override
    {
        FileManager& files = FileManager::GetInstance();
        const int32_t size = files.GetFileSize(path);
        if (size < 0 || !files.LoadFile(path, &mBuffer, 0, 16, 0, 0, nullptr))
            return false;
        mText.assign(static_cast<const char*>(mBuffer), static_cast<size_t>(size));
        if (mText == "bad") {
            // The destructor does not release the buffer, so a load that fails after reading must
            // give it back here.
            Unload();
            return false;
        }
        return true;
    }
    // Passes the address of the pointer, which the file manager sets to null once the buffer is
    // released.
    void Unload() override { FileManager::GetInstance().UnloadFile(&mBuffer); }

    // Raised by the constructor and lowered by the destructor. The fixture expects 0 at the end,
    // so a leaked resource fails the test that leaked it.
    static inline int sLive = 0;
    std::string mText;

private:
    void* mBuffer = nullptr;
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The managers are process-wide singletons: leave them as they were found.
class ResourceManagerTest : public ::testing::Test {
protected:
    ResourceManagerTest()
    {
        files.SetDeviceRoot("host", dir.Name().c_str());
        resources.RegisterHandler("text", std::make_unique<hxCore::GenericResHandler<TextResource>>());
    }
    // Runs while the log recorder and the scratch folder still exist, since members are destroyed
    // after this body. The live count is checked last, when the pack and the handler are gone.
    ~ResourceManagerTest() override
    {
        if (mPack)
            resources.UnloadPackFile(mPack);
        resources.UnregisterHandler("text");
        files.SetDeviceRoot("host", "");
        EXPECT_EQ(TextResource::sLive, 0);
    }
    // Writes the pack below the scratch folder and mounts it.
    PackFile* MountPack(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        hxTools::PackWriter writer;
        for (const auto& [path, text] : entries)
            writer.Add(path, Bytes(text));
        dir.Write("test.pak", writer.Build());
        // Remembered so that the destructor can unload it. There is room for one pack per test: a
        // second call would overwrite the pointer to the first.
        mPack = resources.LoadPackFile("test.pak", PackFile::kResident, 16, 0);
        return mPack;
    }
    // Returns the path the manager would load for a "text" file, without loading it. The handler
    // is dereferenced unchecked, so "text" must be registered when this is called.
    std::string Resolve(const char* file)
    {
        // A preset no test expects, so an empty result shows that ResolvePath cleared the string
        // and did not just leave it alone.
        std::string out = "unchanged";
        resources.ResolvePath(*resources.FindHandler(CRC32String("text")), file, out);
        return out;
    }
    // The cast is unchecked: pass only resources loaded through the "text" handler.
    static std::string Text(hxCore::Resource* resource) { return static_cast<TextResource*>(resource)->mText; }

    // Members are built in this order before the constructor body runs, so the scratch folder and
    // both manager references are ready when it uses them.
    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    ResourceManager& resources = ResourceManager::GetInstance();

private:
    PackFile* mPack = nullptr;
};

TEST_F(ResourceManagerTest, SameFileIsSharedByReferenceCount)
{
    // The type name doubles as the folder: "a.txt" of type "text" is looked for as text/a.txt.
    dir.Write("text/a.txt", "alpha");
    hxCore::Resource* first = resources.Load("text", "a.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resources.Load("text", "a.txt"), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetTypeHash(), CRC32String("text"));
    // The name hash is taken over the resolved path, search path and backslashes included, not
    // over the name passed to Load. FindLoaded below needs the same spelling.
    EXPECT_EQ(first->GetNameHash(), CRC32String("./\\text\\a.txt"));
    EXPECT_EQ(Text(first), "alpha");

    // Release returns the references that remain. At 0 the object is destroyed, so from then on
    // the test asks by hash and no longer touches the pointer.
    EXPECT_EQ(resources.Release(first), 1);
    EXPECT_EQ(TextResource::sLive, 1);
    EXPECT_EQ(resources.Release(first), 0);
    EXPECT_EQ(TextResource::sLive, 0);
    EXPECT_EQ(resources.FindLoaded(CRC32String("./\\text\\a.txt")), nullptr);
}

TEST_F(ResourceManagerTest, ResolvesLoadedThenPacksThenDefaultDevice)
{
    dir.Write("halcyx/text/a.txt", "loose in halcyx");
    dir.Write("halcyx/text/b.txt", "loose in halcyx");
    dir.Write("text/c.txt", "loose");
    // a.txt now exists in the pack both with and without the "halcyx" prefix, and loose below
    // halcyx. b.txt is packed without the prefix and loose with it. c.txt is loose only.
    ASSERT_NE(MountPack({{"text/a.txt", "packed"}, {"halcyx/text/a.txt", "packed in halcyx"}, {"text/b.txt", "b"}}),
              nullptr);

    hxCore::Resource* packed = resources.Load("text", "a.txt");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(Text(packed), "packed");

    // From here halcyx/text/a.txt is a candidate too, yet the copy already loaded as text\a.txt is
    // still preferred until its last reference goes.
    ASSERT_TRUE(resources.PushSearchPath("halcyx"));
    EXPECT_EQ(Resolve("a.txt"), "text\\a.txt"); // a loaded candidate beats every pack and file
    EXPECT_EQ(resources.Load("text", "a.txt"), packed);
    EXPECT_EQ(resources.Release(packed), 1);
    // Dropping the last reference takes the loaded candidate out of play, so the same question is
    // now answered by the packs.
    EXPECT_EQ(resources.Release(packed), 0);
    EXPECT_EQ(Resolve("a.txt"), "halcyx\\text\\a.txt"); // then the packs, in search-path order
    EXPECT_EQ(Resolve("b.txt"), "text\\b.txt");         // every pack candidate before any loose file
    EXPECT_EQ(Resolve("c.txt"), "./\\text\\c.txt");
    EXPECT_EQ(Resolve("d.txt"), "");
    EXPECT_TRUE(resources.Exists("text", "c.txt"));
    EXPECT_FALSE(resources.Exists("text", "d.txt"));
    // The search paths belong to the shared manager; left in place, this one would change what
    // later tests resolve.
    resources.PopSearchPath();
}

TEST_F(ResourceManagerTest, AResourceWhoseLoadFailsIsNotHandedOut)
{
    // The content, not the name, makes it fail: TextResource::Load returns false for the text
    // "bad".
    dir.Write("text/bad.txt", "bad");
    EXPECT_EQ(resources.Load("text", "bad.txt"), nullptr);
    EXPECT_EQ(resources.FindLoaded(CRC32String("./\\text\\bad.txt")), nullptr);
    EXPECT_EQ(TextResource::sLive, 0);
    // A type without a handler gives null or false in the same quiet way as a file that does not
    // load.
    EXPECT_EQ(resources.Load("nothing", "bad.txt"), nullptr);
    EXPECT_FALSE(resources.Exists("nothing", "bad.txt"));
}

TEST_F(ResourceManagerTest, HandlersRegisterOnceAndMayLeaveBeforeTheirResources)
{
    EXPECT_FALSE(resources.RegisterHandler("text", std::make_unique<hxCore::GenericResHandler<TextResource>>()));
    EXPECT_STREQ(resources.FindHandler(CRC32String("text"))->GetTypeName(), "text");

    dir.Write("text/a.txt", "alpha");
    hxCore::Resource* resource = resources.Load("text", "a.txt");
    // Ownership of the handler comes back to the caller. It is kept here so that it can be
    // registered again at the end; a second call finds nothing and returns null.
    std::unique_ptr<hxCore::ResourceHandler> handler = resources.UnregisterHandler("text");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(resources.UnregisterHandler("text"), nullptr);
    // TextResource's own destructor runs; its file buffer is then the test's to release.
    static_cast<TextResource*>(resource)->Unload();
    // Even without a handler the count reaches 0 and the object is destroyed, which the fixture's
    // check of sLive confirms. The manager logs the situation.
    EXPECT_EQ(resources.Release(resource), 0);
    EXPECT_TRUE(app.Logged("ERROR!  Released a resource whose type has no handler any more"));
    resources.RegisterHandler("text", std::move(handler));
}

TEST_F(ResourceManagerTest, SearchPathsPushAndPop)
{
    for (int i = 0; i < 4; ++i)
        resources.PopSearchPath(); // popping an empty list does nothing
    dir.Write("text/a.txt", "alpha");
    // After the pops the loose file is not found, although it lies in the scratch folder.
    EXPECT_EQ(Resolve("a.txt"), "");
    EXPECT_FALSE(resources.PushSearchPath(std::string(512, 's').c_str()));
    resources.PushSearchPath("");
    // Makes the file resolvable again and leaves "./" in the shared list, where the tests that
    // expect paths starting with "./" need it.
    resources.PushSearchPath("./");
    EXPECT_EQ(Resolve("a.txt"), "./\\text\\a.txt");
}

TEST_F(ResourceManagerTest, ASearchPathIsRemovedByNameWhereverItStands)
{
    dir.Write("b/text/a.txt", "b");
    resources.PushSearchPath("a");
    resources.PushSearchPath("b");
    // Nothing exists below "a", so the search goes on to "b".
    EXPECT_EQ(Resolve("a.txt"), "b\\text\\a.txt");
    EXPECT_TRUE(resources.RemoveSearchPath("b"));
    // Removing a path that is no longer listed reports false and changes nothing.
    EXPECT_FALSE(resources.RemoveSearchPath("b"));
    EXPECT_TRUE(resources.RemoveSearchPath("a"));
    EXPECT_EQ(Resolve("a.txt"), "");
}

TEST_F(ResourceManagerTest, LooseFilesAndPacksShareOneFileManager)
{
    dir.Write("shared/a.txt", "loose");
    PackFile* pack = MountPack({{"shared/a.txt", "packed"}, {"shared/b.txt", "packed b"}});
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->GetName(), "test.pak");

    // The sizes tell the copies apart: "loose" has 5 bytes, "packed" 6 and "packed b" 8. The odd
    // spelling shows that case and the kind of slash do not matter.
    EXPECT_EQ(files.GetFileSize("Shared\\A.TXT"), 5); // "host" comes first
    EXPECT_EQ(files.GetFileSize("shared/b.txt"), 8);
    EXPECT_EQ(files.GetFileSize("pakf:shared/a.txt"), 6);
    // A device prefix limits the search to that device, so the packed file is not found through
    // "host".
    EXPECT_EQ(files.GetFileSize("host:shared/b.txt"), -1);

    void* buffer = nullptr;
    ASSERT_TRUE(files.LoadFile("shared/b.txt", &buffer, 0, 16, 0, 0, nullptr));
    // Returns how many files of the pack are still in use. While that is not 0 the pack stays
    // mounted, and unloading it is refused as well.
    EXPECT_EQ(resources.UnmountPackFile(pack), 1);
    EXPECT_FALSE(resources.UnloadPackFile(pack));
    EXPECT_TRUE(files.FileExists("pakf:shared/b.txt"));
    EXPECT_TRUE(files.UnloadFile(&buffer));

    EXPECT_EQ(resources.UnmountPackFile(pack), 0);
    EXPECT_FALSE(files.FileExists("pakf:shared/b.txt"));
    // Unmounting kept the pack object alive, so the same pointer can be mounted again and the
    // fixture can unload it afterwards.
    resources.MountPackFile(pack);
    EXPECT_TRUE(files.FileExists("pakf:shared/b.txt"));
}

TEST_F(ResourceManagerTest, AReleasedPackLivesUntilItsLastFileIsUnloaded)
{
    hxTools::PackWriter writer;
    writer.Add("kept/a.txt", Bytes("still here"));
    const std::vector<uint8_t> image = writer.Build();
    const auto mount = [&image, this] {
        auto pack = PackFile::Create(const_cast<uint8_t*>(image.data()), static_cast<uint32_t>(image.size()),
                                     PackFile::kCopyOut, 0);
        PackFile* mounted = pack.get();
        // The manager takes over ownership here. The returned pointer is for naming the pack in
        // later calls and must not be used once the pack is gone.
        resources.MountPackFile(pack.release());
        return mounted;
    };

    resources.ReleasePackFile(mount()); // nothing loaded: gone at once

    PackFile* pack = mount();
    void* buffer = nullptr;
    ASSERT_TRUE(files.LoadFile("kept/a.txt", &buffer, 0, 16, 0, 0, nullptr));
    // Unlike an unload, a release is not refused while a file is in use: the pack stops answering
    // lookups at once, but the buffer already handed out stays valid.
    resources.ReleasePackFile(pack);
    EXPECT_FALSE(files.FileExists("kept/a.txt"));
    EXPECT_TRUE(files.IsFileLoaded(buffer));
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), 10), "still here");
    EXPECT_TRUE(files.UnloadFile(&buffer)); // the last file: the pack goes with it
    EXPECT_EQ(buffer, nullptr);
}

// An open stream uses its pack as a loaded file does: the pack stays until the stream is closed.
TEST_F(ResourceManagerTest, AnOpenStreamKeepsItsPackInUse)
{
    hxTools::PackWriter writer;
    writer.Add("music/a.bin", Bytes("tune"));
    dir.Write("music.pak", writer.Build());
    struct Case {
        const char* name;
        // One way of letting go of a pack while a stream is open on it; staysMounted tells whether
        // its files can still be found afterwards.
        std::function<void(PackFile*)> letGo;
        bool staysMounted;
    };
    const Case cases[] = {
        {"unload", [this](PackFile* pack) { EXPECT_FALSE(resources.UnloadPackFile(pack)); }, true},
        {"unmount", [this](PackFile* pack) { EXPECT_EQ(resources.UnmountPackFile(pack), 1); }, true},
        {"release", [this](PackFile* pack) { resources.ReleasePackFile(pack); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackFile* pack = resources.LoadPackFile("music.pak", PackFile::kResident, 16, 0);
        ASSERT_NE(pack, nullptr);
        // Fetched now because in the release case the pack object is gone once the stream closes,
        // and its image is then left for the test to unload.
        void* image = pack->GetImage();
        hxCore::FileStream stream;
        ASSERT_TRUE(stream.OpenRead("music/a.bin", 0));
        c.letGo(pack);
        EXPECT_EQ(files.FileExists("pakf:music/a.bin"), c.staysMounted);
        char text[8] = {};
        uint32_t got = 0;
        // Asks for 8 bytes of a 4-byte file; got reports 4, and the text is built from that count.
        stream.Read(text, sizeof text, &got);
        EXPECT_EQ(std::string(text, got), "tune");
        EXPECT_TRUE(stream.Close());
        if (c.staysMounted)
            EXPECT_TRUE(resources.UnloadPackFile(pack)); // no longer in use
        else
            EXPECT_TRUE(files.UnloadFile(&image)); // the released pack went with its stream
    }
}

TEST_F(ResourceManagerTest, ABadPackOnDiskIsRefusedAndItsImageReleased)
{
    dir.Write("bad.pak", std::string("\x07 not a pack at all"));
    EXPECT_EQ(resources.LoadPackFile("bad.pak", PackFile::kResident, 16, 0), nullptr);
    EXPECT_TRUE(app.Logged("ERROR!  Packfile bad.pak refused"));
    // A refused pack must not leave its device behind.
    EXPECT_FALSE(files.HasDevice(MakeDeviceId("pakf")));
    EXPECT_EQ(resources.LoadPackFile("missing.pak", PackFile::kResident, 16, 0), nullptr);
}

TEST(ResourceImages, FixUpPointersChecksEverySlotOnce)
{
    struct Case {
        const char* what;
        uint32_t slotCount, slotTable, slot, target;
        bool accepted;
    };
    // In the good row the table at 16 holds one slot, 20, and the word at 20 holds the target 24,
    // all within 32 bytes. Slot 30 would end at 34, and five table entries would end at 16 + 5 * 4
    // = 36. The huge count times 4 wraps to 0 in 32 bits, so a check done in that width would let
    // it through. A target of 0xFFFFFFFF is accepted as it is.
    const Case cases[] = {
        {"good", 1, 16, 20, 24, true},
        {"absent table", 1, 16, 20, 0xFFFFFFFF, true},
        {"no slots", 0, 0, 0, 0, true},
        {"target past the end", 1, 16, 20, 33, false},
        {"slot past the end", 1, 16, 30, 24, false},
        {"slot table past the end", 5, 16, 20, 24, false},
        {"huge slot count", 0x40000000, 16, 20, 24, false},
    };
    for (const Case& c : cases) {
        // Bytes 8 and 12 hold the slot count and the offset of the slot table, byte 16 its single
        // entry, byte 20 the word that entry points to.
        uint8_t image[32] = {};
        std::memcpy(image + 8, &c.slotCount, 4);
        std::memcpy(image + 12, &c.slotTable, 4);
        std::memcpy(image + 16, &c.slot, 4);
        std::memcpy(image + 20, &c.target, 4);
        EXPECT_EQ(hxCore::Resource::FixUpPointers(image, sizeof image), c.accepted) << c.what;
        // Byte 6 marks an image that has passed the check; after a refusal it stays 0.
        EXPECT_EQ(image[6], c.accepted ? 1 : 0) << c.what;
        // The targets stay offsets: nothing is patched.
        EXPECT_EQ(std::memcmp(image + 20, &c.target, 4), 0) << c.what;
    }
    uint8_t fixed[16] = {};
    fixed[6] = 1;
    fixed[8] = 0xFF; // a count that would not fit is never read again
    EXPECT_TRUE(hxCore::Resource::FixUpPointers(fixed, sizeof fixed));
    // The mark does not excuse a short image: 8 bytes end before the count and table offset, so it
    // is refused although byte 6 is set.
    EXPECT_FALSE(hxCore::Resource::FixUpPointers(fixed, 8));
}

} // namespace
