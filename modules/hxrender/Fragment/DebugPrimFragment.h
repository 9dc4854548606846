#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/StandardVertex.h"
#include "hxrender/Fragment/Fragment.h"

#include <memory>

namespace hxRender {

// Collects debug lines, shapes and vector text during a frame and draws them as one line list.
// Emptied after every draw, so shapes are added again each frame. A shape that does not fit is
// refused whole.
class DebugPrimFragment : public Fragment {
public:
    DebugPrimFragment(DisplayDevice* device, std::uint32_t maxVertices);
    ~DebugPrimFragment() override;
    DebugPrimFragment(const DebugPrimFragment&) = delete;
    DebugPrimFragment& operator=(const DebugPrimFragment&) = delete;

    bool AddLine(const Vector3& a, const Vector3& b, const Colour& colour);
    bool AddCircle(const Vector3& centre, const Vector3& rotation, float radius, const Colour& colour,
                   std::uint32_t segments);
    // A circle cut in two, its halves moved apart along y so the whole is height tall.
    bool AddCapsule(const Vector3& centre, const Vector3& rotation, float radius, float height, const Colour& colour,
                    std::uint32_t segments);
    bool AddRectangle(const Vector3& centre, const Vector3& rotation, float width, float height, const Colour& colour);
    bool AddBox(const AABB& box, const Colour& colour);
    // Vector-font text laid out over the display's size, white.
    bool AddText(const Vector3& position, const char* text, float scale);

    void Render(DisplayDevice* device) override;
    void PostRender() override;

    std::uint32_t GetUsedCount() const { return mUsed; }

private:
    // The buffer keeps its last vertex free.
    bool Fits(std::uint32_t count) const { return mUsed + count < mMax; }
    void Append(const StandardVertex* vertices, std::uint32_t count);

    DisplayDevice* mDevice;
    std::uint32_t mUsed = 0;
    std::uint32_t mMax;
    std::unique_ptr<Material> mOwnMaterial;
};

} // namespace hxRender
