/*
 * Tests loading animation files from disk, both through the resource manager and directly with
 * AnimationData. The fixture points the host device at a scratch directory and registers a handler
 * for the anim type; each test then writes its files there and loads them. Refused files must give
 * no resource, no data and a logged error.
 */
#include "AnimFixtures.h"
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxrender/Animation/AnimationData.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> TwoSecondAnimation()
{
    hxTools::AnimSource source;
    source.duration = 2.0f;
    source.sampleRate = 24.0f;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::User;
    channel.samples.push_back(Vector4(1, 0, 0, 0));
    source.channels.push_back(channel);
    return hxTools::WriteAnimation(source);
}

// The managers are process-wide singletons: leave them as they were found.
class AnimationDataTest : public ::testing::Test {
protected:
    AnimationDataTest()
    {
        // Members are constructed before this body runs, so the scratch directory already has its
        // name.
        files.SetDeviceRoot("host", dir.Name().c_str());
        resources.RegisterHandler("anim", std::make_unique<AnimResHandler>());
    }
    ~AnimationDataTest() override
    {
        // The body of the destructor runs before the members are destroyed, so the handler is gone
        // while the directory and the recorder still exist.
        resources.UnregisterHandler("anim");
        files.SetDeviceRoot("host", "");
    }

    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    ResourceManager& resources = ResourceManager::GetInstance();
};

} // namespace

TEST_F(AnimationDataTest, LoadsThroughTheResourceManager)
{
    const std::vector<uint8_t> bytes = TwoSecondAnimation();
    dir.Write("anim/idle.ani", bytes);
    auto* animation = static_cast<AnimationData*>(resources.Load("anim", "idle.ani"));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetData(), nullptr);
    // The block is read in place, so the loaded data needs the 16-byte alignment the tests give
    // their own blocks.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(animation->GetData()) % 16, 0u);
    EXPECT_EQ(animation->GetDuration(), 2.0f);
    EXPECT_EQ(animation->GetFrameRate(), 24.0f);
    EXPECT_EQ(animation->GetFrameSetCount(), 1u);
    // The body is what follows the 96-byte fixed header.
    EXPECT_EQ(animation->GetBodySize(), bytes.size() - 96);
    resources.Release(animation);
}

TEST_F(AnimationDataTest, MissingAndBrokenFilesAreRefused)
{
    std::vector<uint8_t> broken = TwoSecondAnimation();
    // Byte 18 is the low byte of a 16-bit count that is 1 here, so clearing it makes the count 0.
    broken[18] = 0; // no frame-set entry
    dir.Write("anim/broken.ani", broken);
    EXPECT_EQ(resources.Load("anim", "broken.ani"), nullptr);
    EXPECT_TRUE(app.Logged("ERROR!  animation block refused"));
    EXPECT_EQ(resources.Load("anim", "missing.ani"), nullptr);

    // Refused outside the manager too: nothing is kept and the getters answer 0.
    AnimationData direct;
    EXPECT_FALSE(direct.Load("anim/broken.ani"));
    EXPECT_EQ(direct.GetData(), nullptr);
    EXPECT_EQ(direct.GetDuration(), 0.0f);
}
