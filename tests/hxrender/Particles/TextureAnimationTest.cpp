/*
 * Checks how a texture animation is read from a byte image and how an age selects a rectangle of
 * the texture. Block writes an image from KeySpec values, Read parses it, and the tests ask
 * GetFrameRect for (u0, v0, u1, v1). The last test damages images and expects a null result with a
 * logged error.
 */
#include "hxrender/Particles/TextureAnimation.h"

#include "tests/support/RecordingApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct KeySpec {
    float originU, originV, stepU, stepV;
    std::uint32_t columns, frames;
    float start;
    std::uint32_t loop;
};

// A block at offset 8 of the image, its keys right after its header.
std::vector<std::uint8_t> Block(std::uint32_t id, float fps, const std::vector<KeySpec>& keys)
{
    // The 8 leading bytes put the block away from the image's start, so offsets inside it must be
    // counted from the block.
    std::vector<std::uint8_t> image(8 + TextureAnimation::kAnimationHeaderSize +
                                    keys.size() * TextureAnimation::kAnimationKeySize);
    // Copies as many bytes as the argument's type has, which is why sizes are cast to 32 bits: an
    // eight-byte size_t would spill into the next field.
    auto put = [&](std::size_t at, auto v) { std::memcpy(image.data() + at, &v, sizeof(v)); };
    put(8, id);
    put(16, fps);
    put(20, static_cast<std::uint32_t>(keys.size()));
    put(24, static_cast<std::uint32_t>(TextureAnimation::kAnimationHeaderSize));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t at = 8 + TextureAnimation::kAnimationHeaderSize + i * TextureAnimation::kAnimationKeySize;
        const KeySpec& k = keys[i];
        put(at, static_cast<std::uint32_t>(i));
        put(at + 4, k.originU);
        put(at + 8, k.originV);
        put(at + 12, k.stepU);
        put(at + 16, k.stepV);
        put(at + 20, k.columns);
        put(at + 24, 1u);
        put(at + 28, k.frames);
        put(at + 32, k.start);
        put(at + 36, k.loop);
    }
    return image;
}

std::unique_ptr<TextureAnimation> Read(const std::vector<std::uint8_t>& image)
{
    return TextureAnimation::Read(hxRender::ByteView(image.data(), image.size()), 8);
}

TEST(TextureAnimation, FrameColumnAndRowFromAge)
{
    const auto image = Block(3, 10.0f, {{0.0f, 0.0f, 0.25f, 0.5f, 4, 8, 0.0f, 1}});
    const auto animation = Read(image);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetId(), 3u);
    // 8 frames at 10 per second last 0.8 s.
    EXPECT_FLOAT_EQ(animation->GetDuration(), 0.8f);
    const struct {
        float age;
        float rect[4];
    } cases[] = {{0.95f, {0.25f, 0.0f, 0.5f, 0.5f}}, // frame 9 mod 8 = 1
                 {0.55f, {0.25f, 0.5f, 0.5f, 1.0f}}, // frame 5: column 1, row 1
                 {0.0f, {0.0f, 0.0f, 0.25f, 0.5f}}};
    for (const auto& c : cases) {
        float rect[4] = {};
        ASSERT_TRUE(animation->GetFrameRect(c.age, 1.0f, rect));
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(rect[i], c.rect[i]) << c.age << " " << i;
    }
}

TEST(TextureAnimation, LaterKeyWinsAndNonLoopingKeysHold)
{
    const auto image =
        Block(1, 10.0f, {{0.0f, 0.0f, 0.5f, 1.0f, 2, 2, 0.0f, 1}, {0.0f, 0.5f, 0.5f, 0.5f, 2, 2, 0.5f, 0}});
    const auto animation = Read(image);
    ASSERT_NE(animation, nullptr);
    float rect[4] = {};
    // Start times stretch with the particle: 0.5 x 2 = 1.0 s, so at 0.9 s the first key still runs.
    ASSERT_TRUE(animation->GetFrameRect(0.9f, 2.0f, rect));
    EXPECT_FLOAT_EQ(rect[1], 0.0f);
    // The second key has run since 1.0 s, far beyond its 2 frames. Without looping it stays on
    // frame 1: u = 0 + 1 x 0.5.
    ASSERT_TRUE(animation->GetFrameRect(5.0f, 2.0f, rect));
    EXPECT_FLOAT_EQ(rect[0], 0.5f); // held at the last frame
    EXPECT_FLOAT_EQ(rect[1], 0.5f);
}

TEST(TextureAnimation, ZeroCountsAndUnstartedKeys)
{
    // Zero columns and frames would divide by zero if used as they are; the result has to be the
    // single cell at the origin.
    const auto image = Block(1, 10.0f, {{0.1f, 0.2f, 0.5f, 0.5f, 0, 0, 0.5f, 1}});
    const auto animation = Read(image);
    ASSERT_NE(animation, nullptr);
    float rect[4] = {9, 9, 9, 9};
    EXPECT_FALSE(animation->GetFrameRect(0.2f, 1.0f, rect));
    // Before the first key starts, the call returns false and leaves the caller's rectangle
    // untouched.
    EXPECT_FLOAT_EQ(rect[0], 9.0f);
    ASSERT_TRUE(animation->GetFrameRect(3.0f, 1.0f, rect));
    EXPECT_FLOAT_EQ(rect[0], 0.1f);
    // Origin plus one step: 0.2 + 0.5 = 0.7.
    EXPECT_FLOAT_EQ(rect[3], 0.7f);
}

TEST(TextureAnimation, BlocksOutsideTheirDataAreRefused)
{
    // Created before the reads so that it is there to record their errors.
    hxTest::RecordingApp app;
    auto image = Block(1, 10.0f, {{0, 0, 1, 1, 1, 1, 0, 1}});
    // One byte short, so the last key no longer fits.
    image.pop_back();
    EXPECT_EQ(Read(image), nullptr);
    auto huge = Block(1, 10.0f, {});
    // No keys follow this count. Even at 40 bytes a key it claims over 10 billion bytes, so a size
    // check done in 32 bits could wrap round and pass.
    const std::uint32_t count = 0x10000000u;
    std::memcpy(huge.data() + 20, &count, 4);
    EXPECT_EQ(Read(huge), nullptr);
    EXPECT_EQ(TextureAnimation::Read(hxRender::ByteView(huge.data(), huge.size()), 100), nullptr);
    EXPECT_TRUE(app.Logged("ERROR!  Texture animation"));
}

} // namespace
