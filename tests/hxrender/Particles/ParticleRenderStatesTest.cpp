/*
 * Checks how particle settings become an effect file name and a block of render states.
 * ChooseParticleEffect maps the pass, refraction, normal mapping and volume lighting to a name.
 * FillParticleRenderStates builds a complete block, while SetParticleBlendMode and
 * SetParticleAlphaBlend change one that is already filled. Entries are compared in stored order,
 * so the sequence counts as well as the values.
 */
#include "hxrender/Particles/ParticleRenderStates.h"

#include "hxdisplay/DisplayDevice/RenderState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using States = std::vector<std::pair<std::int32_t, std::int32_t>>;

States Entries(const RenderStateBlock& block)
{
    States out;
    for (const auto& e : block.GetEntries())
        out.emplace_back(e.kind, e.value);
    return out;
}

TEST(ParticleRenderStates, EffectByPassAndLighting)
{
    // Refraction overrides the other choices. Otherwise pass 1 adds _pre, pass 2 adds _post and
    // other numbers add nothing, as 3 and 7 show. Volume matters just for normal-mapped particles,
    // where it adds the v_ prefix.
    const struct {
        std::uint32_t pass;
        bool refraction, normalMapped, volume;
        std::string name;
    } cases[] = {{0, false, false, false, "default_particle.kfx"},    {1, false, false, true, "particle_pre.kfx"},
                 {2, false, false, false, "particle_post.kfx"},       {7, false, false, false, "default_particle.kfx"},
                 {0, false, true, false, "normalparticle.kfx"},       {1, false, true, false, "normalparticle_pre.kfx"},
                 {2, false, true, true, "v_normalparticle_post.kfx"}, {3, false, true, true, "v_normalparticle.kfx"},
                 {1, true, true, true, "refract_particle.kfx"},       {2, true, false, false, "refract_particle.kfx"}};
    for (const auto& c : cases)
        EXPECT_EQ(ChooseParticleEffect(c.pass, c.refraction, c.normalMapped, c.volume), c.name) << c.pass;
}

TEST(ParticleRenderStates, BlendModesOfQuadsAndLitEmitters)
{
    // Quads and lit emitters number their modes differently: mode 2 means factors 1 and 0 for a
    // quad but 4 and 5 for a lit emitter. A mode past the end of its list sets no factors.
    const struct {
        std::uint32_t mode;
        bool lit;
        States factors;
    } cases[] = {{0, false, {{7, 4}, {8, 1}}}, {1, false, {{7, 4}, {8, 5}}},
                 {2, false, {{7, 1}, {8, 0}}}, {3, false, {}},
                 {2, true, {{7, 4}, {8, 5}}},  {3, true, {{7, 7}, {8, 3}}},
                 {4, true, {{7, 0}, {8, 2}}},  {5, true, {{7, 7}, {8, 1}}},
                 {6, true, {{7, 1}, {8, 0}}},  {7, true, {}}};
    for (const auto& c : cases) {
        RenderStateBlock block;
        // Old blend states go in first. They must be gone afterwards even for an unknown mode, or
        // a previous mode would leak into the new one.
        block.AddState(eRenderState_BlendOp, 2);
        block.AddState(eRenderState_SrcBlend, 9);
        SetParticleBlendMode(block, c.mode, c.lit);
        EXPECT_EQ(Entries(block), c.factors) << c.mode << (c.lit ? " lit" : " quad");
    }
}

TEST(ParticleRenderStates, BlockHoldsBlendingFactorsAndWriteMask)
{
    RenderStateBlock quad;
    FillParticleRenderStates(quad, 1, 1, false);
    EXPECT_EQ(Entries(quad), (States{{6, 1}, {7, 4}, {8, 5}, {0, 7}}));

    RenderStateBlock lit;
    FillParticleRenderStates(lit, 0, 9, true);
    // Mode 9 is unknown, so no factors appear between the blending switch and the write mask.
    EXPECT_EQ(Entries(lit), (States{{6, 0}, {0, 15}}));
    SetParticleAlphaBlend(lit, 1);
    // The old switch is removed and the new one appended, so kind 6 moves behind the write mask
    // and is not listed twice.
    EXPECT_EQ(Entries(lit), (States{{0, 15}, {6, 1}}));
}

} // namespace
