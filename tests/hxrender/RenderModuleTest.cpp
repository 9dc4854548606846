/*
 * Checks the lifetime of the render module through the shared resource and file managers:
 * registrations are counted, the built-in effects can be reached while one is outstanding, and a
 * file still loaded from them outlives the module. The managers are process-wide, so each test
 * undoes its own registrations and pushed paths before it ends. The last test needs no device and
 * covers the scratch buffer alone.
 */
#include "RenderFixture.h"
#include "tests/support/RecordingDialog.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <cstdint>
#include <vector>

namespace hxTest {
namespace {

using RenderModuleTest = RenderFixture;

TEST_F(RenderModuleTest, CountedRegistrationMountsTheBuiltInEffects)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    const std::uint32_t types[] = {CRC32String("effect"), CRC32String("model"), CRC32String("particlefx")};
    RegisterRenderResourceHandlers(mDevice.get());
    RegisterRenderResourceHandlers(mDevice.get());
    ASSERT_NE(RenderModule::Get(), nullptr);
    // Two registrations, one undone: the count is still 1, so the module and its three handlers
    // must survive.
    UnregisterRenderResourceHandlers();
    ASSERT_NE(RenderModule::Get(), nullptr);
    for (std::uint32_t type : types)
        ASSERT_NE(resources.FindHandler(type), nullptr);

    // Emitters find the built-in effects with "halcyx" pushed.
    resources.PushSearchPath("halcyx");
    auto* effect = static_cast<Effect*>(resources.Load("effect", "particle_post.kfx"));
    // Popped before the result is asserted, because a failed ASSERT returns at once and would
    // leave the path pushed for later tests.
    resources.PopSearchPath();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTechniqueTag(), 6u);
    // Given back while the effect handler is still registered; 0 means no other reference is left.
    EXPECT_EQ(resources.Release(effect), 0);

    UnregisterRenderResourceHandlers();
    EXPECT_EQ(RenderModule::Get(), nullptr);
    for (std::uint32_t type : types)
        EXPECT_EQ(resources.FindHandler(type), nullptr);

    RecordingDialog dialog;
    // The count is already zero here, so this extra call must report through the dialog. Creating
    // the module twice below adds the second message.
    UnregisterRenderResourceHandlers();
    ASSERT_EQ(dialog.mTexts.size(), 1u);
    EXPECT_NE(dialog.mTexts[0].find("ERROR!  Already deleted.."), std::string::npos);
    RenderModule::Create();
    RenderModule::Create();
    ASSERT_EQ(dialog.mTexts.size(), 2u);
    EXPECT_NE(dialog.mTexts[1].find("ERROR!  Already created.."), std::string::npos);
    RenderModule::Destroy();
}

TEST_F(RenderModuleTest, AFileStillLoadedKeepsTheBuiltInPackUntilItIsUnloaded)
{
    FileManager& files = FileManager::GetInstance();
    const char* path = "halcyx/effect/particle_post.kfx";
    RegisterRenderResourceHandlers(mDevice.get());
    void* buffer = nullptr;
    std::uint32_t delivered = 0;
    ASSERT_TRUE(files.LoadFile(path, &buffer, 0, 16, 0, 0, &delivered));
    // A copy is taken now so that the bytes can be compared once the module has gone.
    const std::vector<std::uint8_t> before(static_cast<std::uint8_t*>(buffer),
                                           static_cast<std::uint8_t*>(buffer) + delivered);

    UnregisterRenderResourceHandlers();
    EXPECT_EQ(RenderModule::Get(), nullptr);
    // The path can no longer be found, yet the loaded buffer stays known to the file manager with
    // its contents unchanged.
    EXPECT_FALSE(files.FileExists(path));
    ASSERT_TRUE(files.IsFileLoaded(buffer));
    EXPECT_EQ(
        std::vector<std::uint8_t>(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + delivered),
        before);
    EXPECT_TRUE(files.UnloadFile(&buffer)); // the last file: the pack goes with it
    EXPECT_FALSE(files.UnloadFile(&buffer));

    // A later module mounts a pack of its own.
    RegisterRenderResourceHandlers(mDevice.get());
    EXPECT_TRUE(files.FileExists(path));
    UnregisterRenderResourceHandlers();
}

TEST(ParticleScratchBuffer, OnlyGrowsUntilFreed)
{
    ParticleScratchBuffer& scratch = GetParticleScratchBuffer();
    void* first = scratch.Reserve(64);
    ASSERT_NE(first, nullptr);
    // A smaller request returns the same block and leaves the size at 64. Growing to 256 may move
    // the block, so the old pointer is not compared after that.
    EXPECT_EQ(scratch.Reserve(16), first);
    EXPECT_EQ(scratch.size, 64u);
    scratch.Reserve(256);
    EXPECT_EQ(scratch.size, 256u);
    FreeParticleScratchBuffer();
    EXPECT_EQ(GetParticleScratchBuffer().data, nullptr);
    EXPECT_EQ(GetParticleScratchBuffer().size, 0u);
}

} // namespace
} // namespace hxTest
