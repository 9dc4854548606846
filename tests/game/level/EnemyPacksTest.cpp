// The enemies' packs as the data build writes them: the figure with its joints, every animation the
// enemy loads, its effects, and the tones of the sounds it plays.
#include "DemoPack.h"

#include "Characters/AI/AICharacterDropship.h"
#include "Characters/AI/AICharacterGrunt.h"
#include "Characters/AI/AICharacterGulpatron.h"
#include "Characters/AI/AICharacterRhino.h"
#include "Characters/AI/AICharacterSticky.h"
#include "Characters/AI/GulpatronStates.h"
#include "Level/LevelSoundTables.h"
#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Model/ModelFile.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace hxTest {
namespace {

// One row for each pack. The name is both the stem of the .pak file and the top folder of the
// entries inside it. Sounds are indices into the positional sound table, and effects may be left
// out when a pack has none. The initializer_list members own nothing: their elements live as long
// as the local array of cases, so a row must not be kept past the test.
struct PackCase {
    const char* name;
    const char* figure;
    const char* const* animations;
    int animationCount;
    std::initializer_list<const char*> joints;
    std::initializer_list<std::uint32_t> sounds;
    std::initializer_list<const char*> effects = {};
};

TEST(EnemyPacks, EachHoldsItsFigureAndAnimationsAndItsSoundsAreThere)
{
    using G = AICharacterGrunt;
    using R = AICharacterRhino;
    using S = AICharacterSticky;
    using D = AICharacterDropship;
    const PackCase cases[] = {
        {"mite",
         "mite.mdl",
         G::kAnimationNames,
         G::kAnimationCount,
         {"Mite_Body", "Mite_Head"},
         {G::kWalkSound, G::kHitSound, G::kDeathSound}},
        {"rhino",
         "rhino.mdl",
         R::kAnimationNames,
         R::kAnimationCount,
         {"Rhino_Body", "Rhino_Head", "Rhino_Horn"},
         {R::kChargeSound, R::kDeathSound, R::kWallSound, R::kSpotSound, R::kBigSpotSound, R::kWalkSound}},
        {"sticky", "sticky.mdl", S::kAnimationNames, S::kAnimationCount, {"Sticky_Body", "Sticky_Eyes"}, {}},
        {"dropship",
         D::kMeshName,
         D::kAnimationNames,
         D::kAnimationCount,
         {"Dropship_Hull", "Dropship_Hatch", "Dropship_PodL", "Dropship_PodR"},
         {}},
        {"gulpatron",
         "gulpatron.mdl",
         AICharacterGulpatron::kAnimationNames,
         AICharacterGulpatron::kAnimationCount,
         {"Gulp_Body", "Gulp_Head", "Gulp_HandR"},
         {},
         {GulpatronAbsorbField::kParticle, GulpatronStateAttract::kParticle, AICharacterGulpatron::kTeleportOutParticle,
          AICharacterGulpatron::kTeleportInParticle, "absorb_munch.ptl"}},
    };
    for (const PackCase& c : cases) {
        const std::string name = c.name;
        // Each row opens its own pack. The ASSERT checks in this loop end the whole test, so packs
        // further down the table go unchecked after one fails, while the EXPECT checks let the row
        // carry on.
        DemoPack pack(name + ".pak");
        ASSERT_TRUE(pack.IsOpen()) << name;
        const std::vector<std::uint8_t> bytes = pack.Entry(name + "/model/" + c.figure);
        Mdl::File figure;
        ASSERT_TRUE(Mdl::Parse(bytes.data(), bytes.size(), c.figure, figure)) << name;
        // The joint search below reads the skeleton, so a figure without one has to stop the test
        // here.
        ASSERT_GT(figure.skeletonSize, 0u) << name;
        // Joints are looked up by the hash of their name. Index 0 is a valid joint, so found means
        // 0 or more.
        for (const char* joint : c.joints)
            EXPECT_GE(FindJointIndex(figure.skeleton, AnimNameHash(joint)), 0) << joint;
        for (int i = 0; i < c.animationCount; ++i) {
            const std::vector<std::uint8_t> animation = pack.Entry(name + "/anim/" + c.animations[i] + ".ani");
            ASSERT_FALSE(animation.empty()) << c.animations[i];
            // The block is checked from aligned storage, as a byte vector promises no alignment
            // beyond that of its allocator.
            const AlignedBytes block = MakeAlignedBytes(animation.size());
            std::memcpy(block.get(), animation.data(), animation.size());
            EXPECT_TRUE(CheckAnimationBlock(block.get(), animation.size())) << c.animations[i];
        }
        for (const char* effect : c.effects)
            EXPECT_FALSE(pack.Entry(name + "/particlefx/" + effect).empty()) << effect;
        // The exact count also catches entries nobody asked for: one figure, the animations and
        // the effects, so the gulpatron's five effects give 6 plus its animation count. Sounds are
        // left out because they are separate files, not pack entries.
        EXPECT_EQ(pack.Pack().GetEntryCount(), 1 + c.animationCount + c.effects.size()) << name;
        for (std::uint32_t sound : c.sounds)
            EXPECT_FALSE(ReadDataFile(std::string("sfx3d/") + kPositionalSoundFiles[sound].mpName).empty())
                << kPositionalSoundFiles[sound].mpName;
    }
}

TEST(EnemyPacks, TheBossSoundsAndThemeAreThere)
{
    // Walks the sound numbers from the first to the last inclusive, which needs the two constants
    // to stay the ends of one unbroken run. A sound added between them is covered without a change
    // here.
    for (std::uint32_t sound = AICharacterGulpatron::kSoundHover; sound <= AICharacterGulpatron::kSoundTeleport;
         ++sound)
        EXPECT_FALSE(ReadDataFile(std::string("sfx/") + kPlainSoundFiles[sound].mpName).empty())
            << kPlainSoundFiles[sound].mpName;
    EXPECT_FALSE(ReadDataFile(std::string("music/") + AICharacterGulpatron::kThemeMusic).empty());
}

} // namespace
} // namespace hxTest
