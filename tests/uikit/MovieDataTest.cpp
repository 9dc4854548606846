/*
 * Checks the binary form of MovieData from both sides: what Write produces must come back from
 * Parse field by field, and a damaged copy must be refused with a message. Both tests start from
 * the same one-sound sample, and the damage cases depend on its exact layout.
 */
#include "platform/uikit/kit/MovieData.h"

#include <gtest/gtest.h>

namespace {

using hxUiKit::MovieData;

MovieData Sample()
{
    MovieData data;
    data.source = "stage{}";
    data.sounds.push_back({"click", 0x102, 22050, 7, {1, 2, 3, 4}});
    return data;
}

TEST(MovieDataTest, WrittenMovieReadsBackWhole)
{
    const std::vector<std::uint8_t> bytes = Sample().Write();
    MovieData read;
    std::string error;
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(read.source, "stage{}");
    ASSERT_EQ(read.sounds.size(), 1u);
    EXPECT_EQ(read.sounds[0].name, "click");
    EXPECT_EQ(read.sounds[0].format, 0x102u);
    EXPECT_EQ(read.sounds[0].rate, 22050u);
    EXPECT_EQ(read.sounds[0].startSample, 7u);
    EXPECT_EQ(read.sounds[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

struct Damage {
    const char* what;
    void (*apply)(std::vector<std::uint8_t>&);
};

TEST(MovieDataTest, InconsistentDataIsRefused)
{
    // Each case spoils one spot of a freshly written sample. Positions counted from the front hit
    // the leading fields and, at 16, the source text. Positions counted from the back rely on the
    // sound's four data bytes coming last: size - 5 is the byte just before them, so changing the
    // sound data in Sample moves that spot.
    const Damage cases[] = {
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
        {"magic", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"version", [](std::vector<std::uint8_t>& b) { b[4] = 2; }},
        {"source size past the end", [](std::vector<std::uint8_t>& b) { b[8] = 0xFF; }},
        {"sound count past the end", [](std::vector<std::uint8_t>& b) { b[12] = 0xFF, b[13] = 0xFF; }},
        {"cut in a sound", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
        {"sound size past the end", [](std::vector<std::uint8_t>& b) { b[b.size() - 5] = 0xFF; }},
        {"trailing bytes", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
        {"precompiled source", [](std::vector<std::uint8_t>& b) { b[16] = 0x1B; }},
    };
    for (const Damage& damage : cases) {
        std::vector<std::uint8_t> bytes = Sample().Write();
        damage.apply(bytes);
        MovieData read;
        std::string error;
        EXPECT_FALSE(read.Parse(bytes.data(), bytes.size(), error)) << damage.what;
        EXPECT_FALSE(error.empty()) << damage.what;
    }
}

} // namespace
