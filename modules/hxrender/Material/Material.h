#pragma once

#include "hxrender/Material/EffectParamBlock.h"

class RenderStateBlock;

// What a fragment is drawn with: an effect, a draw tag, render states and parameter values.
class Material : public EffectParamBlock {
public:
    RenderStateBlock* mRenderStates = nullptr; // not owned
    Effect* mEffect = nullptr;                 // released by whoever made the material
    std::uint32_t mTechniqueTag = 0;           // 0: the tag of the effect's current technique
    Material* mOverride = nullptr;
    std::uint32_t mBatched = 0;
    std::uint32_t mSortBias = 0;
};
