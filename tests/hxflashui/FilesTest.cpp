// Images taken out of the container that belongs to them, while a load holds it.
#include "FlashFixture.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Files/FUIFileHandlers.h"
#include "tools/texture/TexWriter.h"

namespace hxTest {
namespace {

using hxFlashUI::FUIContainerRegistry;

std::vector<std::uint8_t> Dds()
{
    // Two pixels with eight different bytes, so swapped channels or pixels would show up in the
    // comparison.
    const hxTools::RgbaImage image{2, 1, {10, 20, 30, 40, 50, 60, 70, 80}};
    return hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false));
}

// A 1 x 1 uncompressed 32-bit TGA, top row first.
std::vector<std::uint8_t> Tga()
{
    // The 18-byte header says type 2 (uncompressed true colour), width 1, height 1 and 32 bits a
    // pixel. In the descriptor, 0x28 is 8 alpha bits plus the flag for a top-left origin.
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    for (std::uint8_t b : {3, 2, 1, 255}) // B, G, R, A
        tga.push_back(b);
    return tga;
}

class FilesTest : public FlashFixture {
protected:
    // The references a container has once loaded again: 1 when nothing else holds it.
    static std::int32_t HeldBy(const char* name)
    {
        ResourceManager& resources = ResourceManager::GetInstance();
        hxCore::Resource* resource = resources.Load("flashfx", name);
        // The count is read before the release, so it includes the reference this very load took.
        // A container that cannot be loaded gives 0.
        const std::int32_t count = resource ? resource->GetRefCount() : 0;
        if (resource)
            resources.Release(resource);
        return count;
    }

    void SetUp() override
    {
        FlashFixture::SetUp();
        // The number after each name is the entry's format: 0 is DDS, 1 TGA, 2 JPEG, 3 PNG, and 9
        // none that is known. "menu_junk" claims DDS but holds three bytes that are not one, and
        // "menu" has no underscore, so the whole name must serve as its prefix.
        WriteMovie("menu.ffx", "stage{}",
                   {{"menu_bg", 0, Dds()},
                    {"menu_icon", 1, Tga()},
                    {"menu_photo", 2, {1}},
                    {"menu_pic", 3, {1}},
                    {"menu_odd", 9, {1}},
                    {"menu_junk", 0, {1, 2, 3}},
                    {"menu", 1, Tga()}});
    }
};

// TakeImage drops the folder and the extension of a URL, finds the container by the part before
// the underscore and the entry by the whole remaining name. "images/menu_bg.dds" thus means entry
// "menu_bg" in the container "menu".
TEST_F(FilesTest, ImagesComeFromTheContainerNamedByTheirPrefix)
{
    FUIContainerRegistry registry;
    // The reference made by this load passes to the registry, which is why the test never releases
    // it.
    registry.Add(static_cast<FlashFXResource*>(ResourceManager::GetInstance().Load("flashfx", "menu.ffx")));
    ASSERT_EQ(registry.GetCount(), 1u);

    auto bg = hxFlashUI::TakeImage(registry, "images/menu_bg.dds");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->width, 2);
    EXPECT_EQ(bg->image->rgba, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 70, 80}));
    auto icon = hxFlashUI::TakeImage(registry, "menu_icon.tga");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255}));
    EXPECT_NE(hxFlashUI::TakeImage(registry, "menu.tga"), nullptr) << "no underscore: its own container";

    EXPECT_EQ(hxFlashUI::TakeImage(registry, "Menu_bg.dds"), nullptr);
    EXPECT_TRUE(mApp.Logged("Texture could not be found in FFX file"))
        << "the container is found whatever the case, the entry is not";
    struct Refused {
        const char* url;
        const char* logged;
    };
    // The cases stop at different steps: two known formats without a decoder, a format number
    // outside the known ones, DDS data that does not parse, and a prefix whose container is not
    // registered.
    const Refused refused[] = {{"menu_photo.jpg", "(eFFXSrcFormat_JPEG) not yet support"},
                               {"menu_pic.png", "(eFFXSrcFormat_PNG) not yet support"},
                               {"menu_odd.dds", "(enumFFXSrcFormat) not support"},
                               {"menu_junk.dds", "the format was not DDS"},
                               {"hud_bar.dds", "containing file has not been loaded"}};
    for (const Refused& r : refused) {
        EXPECT_EQ(hxFlashUI::TakeImage(registry, r.url), nullptr) << r.url;
        EXPECT_TRUE(mApp.Logged(r.logged)) << r.url;
    }

    hxFlashUI::FUIImageLoader loader(registry);
    hxFlashUI::FUIImageCreator creator(registry);
    EXPECT_NE(loader.LoadImage("menu_bg.dds"), nullptr);
    // The size asked for replaces the size reported for the picture, so the 2 x 1 image answers as
    // 64 x 32. The first argument picks the kind of request: 2 loads by URL, 3 yields nothing, and
    // 0 yields an image even without a URL.
    auto sized = creator.CreateImage(2, "menu_bg.dds", 64, 32);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->width, 64);
    EXPECT_EQ(sized->height, 32);
    EXPECT_EQ(creator.CreateImage(3, "menu_bg.dds", 1, 1), nullptr);
    EXPECT_NE(creator.CreateImage(0, nullptr, 0, 0), nullptr);
    EXPECT_EQ(loader.LoadImage(nullptr), nullptr);
    EXPECT_EQ(registry.GetRecord("MENU")->useCount, 2u);
}

// One decode serves every name of a file: 1000 names of a 256 x 256 image would take 256 MiB apart,
// past what a movie may hold.
TEST_F(FilesTest, ManyNamesOfOneImageShareOneDecode)
{
    FUIContainerRegistry registry;
    registry.Add(static_cast<FlashFXResource*>(ResourceManager::GetInstance().Load("flashfx", "menu.ffx")));
    auto first = hxFlashUI::TakeImage(registry, "a/menu_bg.dds"), second = hxFlashUI::TakeImage(registry, "menu_bg");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // This compares the shared image pointers, not the pixels: two equal but separate decodes
    // would fail here.
    EXPECT_EQ(first->image, second->image);

    const hxTools::RgbaImage big{256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 7)};
    // The script imports "n1/many_bg.dds" to "n1000/many_bg.dds". The URLs all differ, yet without
    // their folders they name the same entry.
    WriteMovie("many.ffx", "for i = 1, 1000 do import('n' .. i .. '/many_bg.dds') end",
               {{"many_bg", 0, hxTools::WriteDds(hxTools::FromRgba(big, hxGpu::Format::A8R8G8B8, false))}});
    hxFlashUI::FUIPlayer& player = LuaPlayer();
    hxFlashUI::FUIMovieDef* def = player.LoadMovie("many.ffx");
    EXPECT_TRUE(def->IsLoaded()) << mApp.All();
    player.ReleaseMovie(def);
}

TEST_F(FilesTest, ALoadHoldsItsContainersOnlyWhileItRuns)
{
    WriteMovie("hud.ffx", "bg = import('menu_bg.dds')\nicon = import('hud_x.dds')");
    hxFlashUI::FUIPlayer& player = LuaPlayer();
    // The movie opens menu.ffx too, through the kit's opener, as a second container of the load.
    hxFlashUI::FUIMovieDef* def = player.LoadMovie("hud.ffx");
    // A missing image does not fail the load: the definition counts as loaded and the gap is only
    // logged.
    ASSERT_TRUE(def->IsLoaded()) << mApp.All();
    EXPECT_EQ(player.GetContainerRegistry().GetCount(), 0u);
    EXPECT_EQ(HeldBy("hud.ffx"), 1) << "the container's reference went with the load";
    EXPECT_TRUE(mApp.Logged("draws without the image 'menu_bg.dds'")) << "menu.ffx was not open for this load";
    player.ReleaseMovie(def);
}

TEST_F(FilesTest, OpeningARegisteredContainerAgainKeepsOneReference)
{
    FUIContainerRegistry registry;
    hxFlashUI::FUIFileOpener opener(registry);
    auto first = opener.OpenFile("menu.ffx", 0x21, 0666);
    // The second open finds the container already registered. It must not leave a second reference
    // behind, or the count below would be 2.
    auto second = opener.OpenFile("menu.ffx", 0x21, 0666);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(registry.GetCount(), 1u);
    EXPECT_EQ(registry.Find("menu")->GetRefCount(), 1);
    EXPECT_EQ(opener.OpenFile("absent.ffx", 0, 0), nullptr);
    EXPECT_TRUE(mApp.Logged("Error: GFxLoader failed to open 'absent.ffx'"));
    // Clearing drops the registry's one reference while both files still exist. The files hold
    // none themselves, so HeldBy sees just its own load.
    registry.Clear();
    EXPECT_EQ(HeldBy("menu.ffx"), 1);
}

} // namespace
} // namespace hxTest
