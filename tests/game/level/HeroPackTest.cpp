// The hero's pack as the data build writes it: what the hero loads from it is there and reads back.
#include "DemoPack.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Effect/KfxFile.h"
#include "hxrender/Model/ModelFile.h"
#include "platform/gpu/Backends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using hxTest::DemoPack;
using hxTest::ReadDataFile;

// Opens the hero's pack anew for each test. The pack is a member, so it is opened when the fixture
// is constructed, and the failed assertion in SetUp then keeps the test body from running on a
// pack that is not open.
class HeroPack : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mPack.IsOpen()); }

    std::vector<std::uint8_t> Entry(const std::string& path) { return mPack.Entry(path); }

    DemoPack mPack{"vexaroon.pak"};
};

TEST_F(HeroPack, TheFigureIsSkinnedWithAHeadAndTheGlowParameters)
{
    const std::vector<std::uint8_t> bytes = Entry("vexaroon/model/vexaroon.mdl");
    Mdl::File figure;
    ASSERT_TRUE(Mdl::Parse(bytes.data(), bytes.size(), "vexaroon.mdl", figure));
    ASSERT_GT(figure.skeletonSize, 0u);
    EXPECT_GE(FindJointIndex(figure.skeleton, AnimNameHash("Vr_Head")), 0);
    // With exactly one material, looking at materials[0] covers the whole figure. A second
    // material would need its own check for the glow parameters.
    ASSERT_EQ(figure.materials.size(), 1u);
    std::vector<std::string> names;
    for (const Mdl::Parameter& p : figure.materials[0].parameters)
        names.emplace_back(p.name);
    // These names are also looked for in the effect, in the last test below. Renaming one on
    // either side alone would break the match between the material and the effect.
    for (const char* glow : {"AdditiveColour", "EmissiveBoost", "DiffuseTintColour", "DiffuseTint"})
        EXPECT_NE(std::find(names.begin(), names.end(), glow), names.end()) << glow;
    // The figure has to stand about 1.5 units high: from 1.45 to 1.55 passes.
    EXPECT_NEAR(figure.boundsMax.y - figure.boundsMin.y, 1.5f, 0.05f);
}

TEST_F(HeroPack, EveryAnimationEffectAndGuideIsThere)
{
    // Runs over the hero's own table of names, so an animation added there is looked for in the
    // pack without a change here.
    for (const char* name : PlayerCharacter::kAnimationNames) {
        const std::vector<std::uint8_t> bytes = Entry(std::string("vexaroon/anim/") + name + ".ani");
        ASSERT_FALSE(bytes.empty()) << name;
        // Copied to aligned storage before the check, as the vector's bytes need not be aligned
        // for an animation block. The empty case has already been refused, so there is something
        // to copy.
        const AlignedBytes block = MakeAlignedBytes(bytes.size());
        std::memcpy(block.get(), bytes.data(), bytes.size());
        EXPECT_TRUE(CheckAnimationBlock(block.get(), bytes.size())) << name;
    }
    for (const char* name : {"explosion_danger", "explosion_normal", "explosion_level_1", "explosion_level_2",
                             "explosion_max", "close_explosion_effect", "combo_activate", "level_complete"})
        EXPECT_FALSE(Entry(std::string("vexaroon/particlefx/") + name + ".ptl").empty()) << name;
    for (const char* name : {"guide_outer_rim", "guide_inner_rim", "guide_box", "guide_circle", "guide_capsule"})
        EXPECT_FALSE(Entry(std::string("vexaroon/texture/") + name + ".tex").empty()) << name;
    // One figure, the animations, the eight effects and the five guide textures listed above.
    // Adding a name to either list, or an entry to the pack, means changing this sum.
    EXPECT_EQ(mPack.Pack().GetEntryCount(), 1 + PlayerCharacter::kAnimationCount + 8 + 5);
}

// The figure's effect skins with the bone palette and takes the glow parameters; its programs compile
// where GL is at hand (the recording backend runs the layer's own checks otherwise).
TEST(CharacterEffect, SkinsAndGlowsInBothTechniques)
{
    // The effect is a loose file of the demo data, not an entry of the hero's pack, which is why
    // this test does without the fixture.
    const std::vector<std::uint8_t> bytes = ReadDataFile("effect/character.kfx");
    Kfx::File effect;
    ASSERT_TRUE(Kfx::Parse(bytes.data(), bytes.size(), "character.kfx", effect));
    std::vector<std::string> names;
    for (const Kfx::ParameterDesc& p : effect.parameters)
        names.emplace_back(p.name);
    for (const char* name :
         {"BoneXf", "BoneCount", "AdditiveColour", "EmissiveBoost", "DiffuseTintColour", "DiffuseTint"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    ASSERT_EQ(effect.techniques.size(), 2u);
    EXPECT_EQ(effect.techniques[1].tag, 3);
    std::unique_ptr<hxGpu::Device> gpu = hxGpu::CreateHeadlessGlDevice(4, 4);
    // Without a GL context the test falls back to the recording device, which compiles nothing.
    // Where CI is set that would hide a broken shader, so there the missing context is itself a
    // failure.
    if (!gpu) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "no headless OpenGL 4.5 context, and CI is set";
        gpu = hxGpu::CreateNullDevice(4, 4);
    }
    // The technique count was asserted above, so index 0 exists. CreateProgram gives 0 on failure,
    // and the log is printed only then.
    const Kfx::Pass& pass = effect.techniques[0].passes[0];
    std::string log;
    EXPECT_NE(gpu->CreateProgram(hxGpu::Stage::Vertex, std::string(pass.vertexCode), &log), 0u) << log;
    EXPECT_NE(gpu->CreateProgram(hxGpu::Stage::Fragment, std::string(pass.pixelCode), &log), 0u) << log;
}

} // namespace
