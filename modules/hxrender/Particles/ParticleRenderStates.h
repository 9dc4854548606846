#pragma once

#include <cstdint>

class RenderStateBlock;

// Which of the built-in particle effects draws an emitter. Pass 1 draws before the scene, pass 2 after it.
const char* ChooseParticleEffect(std::uint32_t pass, bool refraction, bool normalMapped, bool volumeLighting);

// Replaces the blend factors (and drops any blend operations) for one blend mode; quads know three
// modes, lit emitters seven. Other modes add no factors, so the device's current ones apply.
void SetParticleBlendMode(RenderStateBlock& block, std::uint32_t mode, bool lit);
void SetParticleAlphaBlend(RenderStateBlock& block, std::uint32_t alphaBlend);

// Alpha blending, blend factors and a write mask without depth (and without alpha for quads).
void FillParticleRenderStates(RenderStateBlock& block, std::uint32_t alphaBlend, std::uint32_t blendMode, bool lit);
