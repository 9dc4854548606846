/*
 * Checks the binary effect format and the text form it can be made from. SampleEffect builds a
 * description, KfxWriter::Write turns it into bytes, and Kfx::Parse reads them back whole, cut
 * short or with a few bytes overwritten. The corruption cases address fields by byte offset, so
 * they hold only while SampleEffect keeps two parameters and one sampler. The last two tests work
 * without bytes: they feed text to KfxWriter::CompileEffect and look at the resulting effect or
 * the error text.
 */
#include "hxrender/Effect/KfxFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingApp.h"
#include "tools/effect/KfxWriter.h"

#include "hxcore/Hash.h"

#include <gtest/gtest.h>

namespace {

// Covers both technique types: Main has one pass with code, while Glow has that same pass and a
// second one with no code and a named target.
KfxWriter::Effect SampleEffect()
{
    KfxWriter::Effect e;
    e.parameters = {{"WvpXf", "WORLDVIEWPROJECTION", 1}, {"Lights", "pointlightposition", 4}};
    KfxWriter::Sampler s;
    s.textureName = "DiffuseTexture";
    s.samplerName = "DiffuseSampler";
    s.defaultTexture = "default.tex";
    s.slot = 1;
    s.materialSlot = 2;
    e.samplers = {s};
    KfxWriter::Pass pass;
    pass.vertexCode = "void main() {}\n";
    pass.pixelCode = "out vec4 c; void main() { c = vec4(1); }\n";
    // Two states of two 32-bit numbers come to 16 bytes, which is why a state size of 17 is
    // refused in the corruption cases.
    pass.states = {{6, 1}, {7, 5}};
    pass.bindings = {{CRC32String("diffusetexture"), 0}};
    KfxWriter::Pass post;
    post.mode = 0;
    post.targetName = "bloom";
    post.targetWidth = -1;
    e.techniques = {{"Main", 0, 4, {pass}}, {"Glow", 1, 6, {pass, post}}};
    return e;
}

std::vector<std::uint8_t> SampleBytes()
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(KfxWriter::Write(SampleEffect(), bytes, error)) << error;
    return bytes;
}

TEST(KfxFile, ReadsBackEveryRecordTheWriterWrote)
{
    const auto bytes = SampleBytes();
    Kfx::File file;
    ASSERT_TRUE(Kfx::Parse(bytes.data(), bytes.size(), "sample.kfx", file));
    ASSERT_EQ(file.parameters.size(), 2u);
    EXPECT_EQ(file.parameters[1].semantic, "pointlightposition");
    EXPECT_EQ(file.parameters[1].count, 4);
    ASSERT_EQ(file.samplers.size(), 1u);
    EXPECT_EQ(file.samplers[0].defaultTexture, "default.tex");
    EXPECT_EQ(file.samplers[0].materialSlot, 2);
    ASSERT_EQ(file.techniques.size(), 2u);
    // The id equals the hash of the lower-case spelling, although SampleEffect calls the technique
    // Main.
    EXPECT_EQ(file.techniques[0].id, CRC32String("main"));
    EXPECT_EQ(file.techniques[1].type, Kfx::kPostEffectTechnique);
    EXPECT_EQ(file.techniques[1].tag, 6);
    const Kfx::Pass& pass = file.techniques[0].passes[0];
    EXPECT_EQ(pass.vertexCode, "void main() {}\n");
    ASSERT_EQ(pass.states.size(), 2u);
    EXPECT_EQ(pass.states[1].kind, 7u);
    EXPECT_EQ(pass.states[1].value, 5u);
    EXPECT_EQ(pass.bindingCount, 1u);
    // SampleEffect sets no mask, so this is the default, with every bit on.
    EXPECT_EQ(pass.passMask, 0xFFFFFFFFu);
    const Kfx::Pass& post = file.techniques[1].passes[1];
    EXPECT_EQ(post.targetName, "bloom");
    EXPECT_EQ(post.targetWidth, -1);
    EXPECT_TRUE(post.vertexCode.empty());
}

// Every cut of a good file is refused with a log line and leaves nothing half-read.
TEST(KfxFile, RefusesEveryTruncation)
{
    const auto bytes = SampleBytes();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // A new recorder for each size, so that a line logged for an earlier cut cannot satisfy
        // the check.
        hxTest::RecordingApp app;
        Kfx::File file;
        // A stale technique goes in first: Parse has to clear its output even when it fails on the
        // very first bytes.
        file.techniques.resize(1);
        EXPECT_FALSE(Kfx::Parse(bytes.data(), size, "cut.kfx", file)) << size;
        EXPECT_TRUE(file.techniques.empty());
        EXPECT_TRUE(app.Logged("ERROR!  cut.kfx: ")) << size;
    }
}

// One overwrite of the sample file and the log text it must cause. Multi-byte numbers are listed
// low byte first, so FF FF FF 7F as pass count is 0x7FFFFFFF. Lowering the technique count at 18
// from 2 to 1 leaves the second technique unread, and those trailing bytes are an error as well.
struct Corruption {
    const char* name;
    // Counted from the start of the file, for example 20 + 258 + 195 = 473 for the sampler's slot
    // byte.
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

class KfxCorruption : public testing::TestWithParam<Corruption> {};

TEST_P(KfxCorruption, IsRefusedWithItsReason)
{
    auto bytes = SampleBytes();
    const Corruption& c = GetParam();
    // Bytes are replaced in place, so the length stays right and only the changed value can cause
    // the refusal.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
    hxTest::RecordingApp app;
    Kfx::File file;
    EXPECT_FALSE(Kfx::Parse(bytes.data(), bytes.size(), "bad.kfx", file));
    EXPECT_TRUE(app.Logged(c.message));
}

// Offsets: header 20, two parameters (258), one sampler (200) -> first technique at 478, its pass at 490.
INSTANTIATE_TEST_SUITE_P(
    Kfx, KfxCorruption,
    testing::Values(Corruption{"magic", 0, {'K', 'F', 'Y'}, "Not an KFX File"},
                    Corruption{"platform", 5, {2}, "KFX not processed for this platform"},
                    Corruption{"version", 4, {109}, "Invalid KFX File Version"},
                    Corruption{"no techniques", 18, {0}, "Effect File Contains no techniques!"},
                    Corruption{"unterminated name", 20, std::vector<std::uint8_t>(64, 'x'), "unterminated"},
                    Corruption{"sampler slot", 20 + 258 + 195, {4}, "sampler slot out of range"},
                    Corruption{"pass count", 478 + 4, {0xFF, 0xFF, 0xFF, 0x7F}, "pass count exceeds"},
                    Corruption{"vertex size", 490, {0xF0, 0xFF, 0xFF, 0xFF}, "program block runs past"},
                    Corruption{"state size", 490 + 8, {17}, "not whole pairs"},
                    Corruption{"binding count", 490 + 136, {5}, "more than four sampler bindings"},
                    Corruption{"mode", 490 + 12, {3}, "pass mode out of range"},
                    Corruption{"extra technique", 18, {1}, "trailing bytes"}),
    hxTest::CaseName());

TEST(EffectText, CompilesTechniquesPassesAndStatesByName)
{
    // A pass belongs to the technique above it and a state to the pass above it, so AlphaBlend
    // ends up in Main's only pass as {6, 1}.
    const char* text = "# sample\n"
                       "parameter WvpXf WORLDVIEWPROJECTION\n"
                       "sampler FontTexture FontSampler default=font.tex slot=1 material=1\n"
                       "technique Main tag=4\n"
                       "pass mode=1 mask=0x10000000\n"
                       "state AlphaBlend 1\n"
                       "technique Bloom type=post tag=15\n"
                       "pass mode=0 target=bloom width=-1 height=-1 bind=bloom:2\n";
    KfxWriter::Effect effect;
    std::string error;
    ASSERT_TRUE(KfxWriter::CompileEffect(text, ".", effect, error)) << error;
    ASSERT_EQ(effect.techniques.size(), 2u);
    EXPECT_EQ(effect.techniques[0].passes[0].passMask, 0x10000000u);
    EXPECT_EQ(effect.techniques[0].passes[0].states, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{6, 1}}));
    EXPECT_EQ(effect.techniques[1].type, 1);
    EXPECT_EQ(effect.techniques[1].passes[0].targetWidth, -1);
    EXPECT_EQ(effect.techniques[1].passes[0].bindings[0].second, 2u);
    EXPECT_EQ(effect.samplers[0].defaultTexture, "font.tex");
}

TEST(EffectText, RefusesWhatItCannotRead)
{
    // Line numbers in the messages count from 1. 4294967296 is 2^32 and would turn into 0, a valid
    // mode, if it were cut to 32 bits or fewer; -2147483649 is one below the 32-bit minimum.
    const struct {
        const char* text;
        const char* error; // how the reason starts
    } cases[] = {
        {"pass mode=1\n", "line 1: pass before any technique"},
        {"technique T\npass\nstate Bogus 1\n", "line 3: unknown render state Bogus"},
        {"technique T tag=300\n", "line 1: tag=300 is not a whole number from 0 to 255"},
        {"technique T colour=1\n", "line 1: unknown option colour"},
        {"technique T\npass vertex=missing.glsl\n", "line 2: cannot read missing.glsl"},
        {"technique T\npass vertex=.\n", "line 2: cannot read ."}, // a folder, not a file
        {"technique T\npass mask=zz\n", "line 2: mask=zz is not a whole number from 0 to 4294967295"},
        {"sampler OnlyOne\n", "line 1: cannot read 'sampler' statement"},
        // Numbers are read whole and checked before they are narrowed to their field.
        {"technique T\npass mode=4294967296\n", "line 2: mode=4294967296 is not a whole number from 0 to 255"},
        {"technique T\npass mode=1x\n", "line 2: mode=1x is not"},
        {"technique T\npass mask=-1\n", "line 2: mask=-1 is not"},
        {"technique T\npass width=4294967296\n", "line 2: width=4294967296 is not a whole number from -2147483648"},
        {"technique T\npass height=-2147483649\n", "line 2: height=-2147483649 is not"},
        {"technique T\npass depth=nan\n", "line 2: depth=nan is not a finite number"},
        {"technique T\npass bind=t:4294967296\n", "line 2: bind index 4294967296 is not"},
        {"technique T\npass\nstate CullMode 4294967296\n", "line 3: state CullMode 4294967296 is not"},
        {"technique T\npass\nstate CullMode 1 junk=1\n", "line 3: unknown option junk"},
    };
    for (const auto& c : cases) {
        KfxWriter::Effect effect;
        std::string error;
        EXPECT_FALSE(KfxWriter::CompileEffect(c.text, ".", effect, error)) << c.text;
        // rfind with start 0 can match only at the front, so this tests for a prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
}

} // namespace
