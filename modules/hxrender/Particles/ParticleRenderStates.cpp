/*
 * Chooses the effect file and fills the render states for an emitter's particles, with separate
 * blend tables for quads and lit emitters. FillParticleRenderStates starts a block afresh through
 * the two setters, which can later change their own setting while the write mask stays.
 */
#include "hxrender/Particles/ParticleRenderStates.h"

#include "hxdisplay/DisplayDevice/RenderState.h"

#include <iterator>

namespace {

enum BlendFactor : std::int32_t {
    eBlend_Zero,
    eBlend_One,
    eBlend_SrcColour,
    eBlend_InvSrcColour,
    eBlend_SrcAlpha,
    eBlend_InvSrcAlpha,
    eBlend_DestColour,
    eBlend_InvDestColour,
};

struct BlendPair {
    std::int32_t source, destination;
};

constexpr BlendPair kQuadModes[] = {
    {eBlend_SrcAlpha, eBlend_One}, {eBlend_SrcAlpha, eBlend_InvSrcAlpha}, {eBlend_One, eBlend_Zero}};
// Indexed by mode, and a number can differ in meaning from the quads: mode 2 overwrites the target
// for quads but blends by source alpha here, where overwriting is mode 6.
constexpr BlendPair kLitModes[] = {{eBlend_SrcAlpha, eBlend_One},
                                   {eBlend_SrcAlpha, eBlend_InvSrcAlpha},
                                   {eBlend_SrcAlpha, eBlend_InvSrcAlpha},
                                   {eBlend_InvDestColour, eBlend_InvSrcColour},
                                   {eBlend_Zero, eBlend_SrcColour},
                                   {eBlend_InvDestColour, eBlend_One},
                                   {eBlend_One, eBlend_Zero}};

constexpr std::int32_t kQuadWriteMask = 7; // red, green, blue
constexpr std::int32_t kLitWriteMask = 15; // red, green, blue, alpha

} // namespace

const char* ChooseParticleEffect(std::uint32_t pass, bool refraction, bool normalMapped, bool volumeLighting)
{
    if (refraction)
        return "refract_particle.kfx";
    // The row is the kind and the column the pass: a normal map without volume lighting in pass 2
    // gives row 1, column 2, "normalparticle_post.kfx". Volume lighting counts only with a normal
    // map, and a pass other than 1 or 2 falls back to column 0.
    static const char* const kNames[3][3] = {
        {"default_particle.kfx", "particle_pre.kfx", "particle_post.kfx"},
        {"normalparticle.kfx", "normalparticle_pre.kfx", "normalparticle_post.kfx"},
        {"v_normalparticle.kfx", "v_normalparticle_pre.kfx", "v_normalparticle_post.kfx"}};
    const int kind = !normalMapped ? 0 : volumeLighting ? 2 : 1;
    return kNames[kind][pass == 1 || pass == 2 ? pass : 0];
}

void SetParticleBlendMode(RenderStateBlock& block, std::uint32_t mode, bool lit)
{
    // Removed before the mode is checked, so an unknown mode does not leave the previous mode's
    // factors behind.
    for (std::int32_t kind :
         {eRenderState_SrcBlend, eRenderState_DestBlend, eRenderState_BlendOp, eRenderState_BlendOpAlpha})
        block.RemoveState(kind);
    const BlendPair* modes = lit ? kLitModes : kQuadModes;
    const std::uint32_t count = lit ? std::size(kLitModes) : std::size(kQuadModes);
    if (mode >= count)
        return;
    block.AddState(eRenderState_SrcBlend, modes[mode].source);
    block.AddState(eRenderState_DestBlend, modes[mode].destination);
}

void SetParticleAlphaBlend(RenderStateBlock& block, std::uint32_t alphaBlend)
{
    block.RemoveState(eRenderState_AlphaBlend);
    block.AddState(eRenderState_AlphaBlend, static_cast<std::int32_t>(alphaBlend));
}

void FillParticleRenderStates(RenderStateBlock& block, std::uint32_t alphaBlend, std::uint32_t blendMode, bool lit)
{
    block.Clear();
    SetParticleAlphaBlend(block, alphaBlend);
    SetParticleBlendMode(block, blendMode, lit);
    block.AddState(eRenderState_WriteMask, lit ? kLitWriteMask : kQuadWriteMask);
}
