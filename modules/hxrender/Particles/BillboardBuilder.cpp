/*
 * Works out the size and tint that an emitter's billboards share.
 */
#include "hxrender/Particles/BillboardBuilder.h"

namespace {

constexpr float kUnitsPerHeight = 0.0013888889f; // 1/720: the reference screen's height

} // namespace

BillboardFrame MakeBillboardFrame(const BillboardAxes& axes, float drawnWidth, float drawnHeight, float emissionScale,
                                  float sizeMultiplier, const Vector4& tint)
{
    // Height counts twice: W 10 and H 72 with both scales 1 give g = 0.1, so 1 by 7.2.
    const float g = drawnHeight * kUnitsPerHeight * emissionScale * sizeMultiplier;
    return BillboardFrame{axes, drawnWidth * g, drawnHeight * g, tint};
}
