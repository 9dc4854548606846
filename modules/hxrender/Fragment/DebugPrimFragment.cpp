/*
 * Gathers line vertices in one dynamic vertex buffer and draws them together. Each Add method
 * works out how many vertices it needs, asks Fits, builds them in memory and passes them to
 * Append, which writes them behind those already there. mUsed is both the write position and the
 * number of vertices to draw. Render draws that many and PostRender sets it back to zero, so
 * PostRender has to follow the draw before the next frame's shapes are added.
 */
#include "hxrender/Fragment/DebugPrimFragment.h"

#include "hxcore/debug/DebugPrim.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/DebugFont.h"
#include "hxrender/Material/Material.h"

#include <vector>

namespace hxRender {

namespace {

constexpr std::uint32_t kLineList = 4;

} // namespace

DebugPrimFragment::DebugPrimFragment(DisplayDevice* device, std::uint32_t maxVertices)
    : mDevice(device), mMax(maxVertices), mOwnMaterial(std::make_unique<Material>())
{
    mOwnMaterial->mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "diffuse.kfx"));
    // The base class stores just the pointer; mOwnMaterial keeps the material alive for as long as
    // the fragment.
    SetMaterial(mOwnMaterial.get());
    SetVertexBuffer(device->CreateVertexBuffer(GetStandardVertexDeclaration(), static_cast<std::int32_t>(maxVertices),
                                               VertexBuffer::eUsageFlag_Dynamic, nullptr));
    SetPrimitiveType(kLineList);
}

// The base class owns nothing, so the buffer is destroyed here. Its pointer is held only there and
// must still be the buffer made in the constructor. The material outlives this body, so its effect
// can still be read.
DebugPrimFragment::~DebugPrimFragment()
{
    mDevice->DestroyVertexBuffer(GetVertexBuffer());
    ResourceManager::GetInstance().Release(mOwnMaterial->mEffect);
}

// Does no range check of its own: callers must have had a yes from Fits for the same count.
void DebugPrimFragment::Append(const StandardVertex* vertices, std::uint32_t count)
{
    GetVertexBuffer()->SetData(vertices, static_cast<std::int32_t>(mUsed), static_cast<std::int32_t>(count));
    mUsed += count;
}

// With room for 100 vertices and 98 used, 98 + 2 is not below 100 and the line is refused.
bool DebugPrimFragment::AddLine(const Vector3& a, const Vector3& b, const Colour& colour)
{
    if (!Fits(2))
        return false;
    Vector4 c;
    colour.ToVector4(c);
    StandardVertex line[2] = {{{a.x, a.y, a.z, 1.0f}, {}, {c.x, c.y, c.z, c.w}, {}},
                              {{b.x, b.y, b.z, 1.0f}, {}, {c.x, c.y, c.z, c.w}, {}}};
    Append(line, 2);
    return true;
}

bool DebugPrimFragment::AddCircle(const Vector3& centre, const Vector3& rotation, float radius, const Colour& colour,
                                  std::uint32_t segments)
{
    // Called with null, CircleLines only counts; the second call, with the same arguments, fills
    // an array of exactly that size.
    const std::uint32_t n = DebugPrim::CircleLines(nullptr, centre, rotation, radius, colour, segments);
    if (!Fits(n))
        return false;
    std::vector<StandardVertex> vertices(n);
    DebugPrim::CircleLines(vertices.data(), centre, rotation, radius, colour, segments);
    Append(vertices.data(), n);
    return true;
}

bool DebugPrimFragment::AddCapsule(const Vector3& centre, const Vector3& rotation, float radius, float height,
                                   const Colour& colour, std::uint32_t segments)
{
    const std::uint32_t circle = DebugPrim::CircleLines(nullptr, centre, rotation, radius, colour, segments);
    // The four extra vertices are the two side lines. An empty circle is refused because they are
    // copied from its vertices.
    if (circle == 0 || !Fits(circle + 4))
        return false;
    std::vector<StandardVertex> vertices(circle + 4);
    DebugPrim::CircleLines(vertices.data(), centre, rotation, radius, colour, segments);
    // The distance each half moves: height 6 and radius 1 give 2, and 2 * 1 + 2 * 2 is 6 again.
    const float h = (height - 2.0f * radius) * 0.5f;
    const std::uint32_t s = segments;
    // Takes the circle as two vertices per segment. With 8 segments, vertices 0 to 7 move up and 8
    // to 15 move down. The shift comes after the rotation, so it is along y whatever the rotation.
    for (std::uint32_t i = 0; i < circle; ++i)
        vertices[i].position[1] += i < s ? h : -h;
    // Joins the halves where the circle was cut: with 8 segments, vertex 0 to 15 and vertex 7 to
    // 8.
    vertices[circle] = vertices[0];
    vertices[circle + 1] = vertices[2 * s - 1];
    vertices[circle + 2] = vertices[s - 1];
    vertices[circle + 3] = vertices[s];
    Append(vertices.data(), circle + 4);
    return true;
}

bool DebugPrimFragment::AddRectangle(const Vector3& centre, const Vector3& rotation, float width, float height,
                                     const Colour& colour)
{
    const std::uint32_t n = DebugPrim::RectLines(nullptr, centre, rotation, width, height, colour);
    if (!Fits(n))
        return false;
    std::vector<StandardVertex> vertices(n);
    DebugPrim::RectLines(vertices.data(), centre, rotation, width, height, colour);
    Append(vertices.data(), n);
    return true;
}

bool DebugPrimFragment::AddBox(const AABB& box, const Colour& colour)
{
    // The box is aligned to the axes, so it is built with no rotation.
    const Vector3 centre = box.GetMidPoint(), none(0, 0, 0), size = box.GetSize();
    const std::uint32_t n = DebugPrim::BoxLines(nullptr, centre, none, size, colour);
    if (!Fits(n))
        return false;
    std::vector<StandardVertex> vertices(n);
    DebugPrim::BoxLines(vertices.data(), centre, none, size, colour);
    Append(vertices.data(), n);
    return true;
}

bool DebugPrimFragment::AddText(const Vector3& position, const char* text, float scale)
{
    const DisplayConfig* config = mDevice->GetDisplayConfig();
    const float width = static_cast<float>(config->GetWidth()), height = static_cast<float>(config->GetHeight());
    // Text starts at the display's height and runs down, wrapping at its width. Text that fills
    // the whole capacity mMax can never pass Fits and is refused.
    const std::uint32_t n = DebugFont::TextLines(nullptr, mMax, text, position, width, height, scale);
    if (!Fits(n))
        return false;
    std::vector<StandardVertex> vertices(n);
    DebugFont::TextLines(vertices.data(), n, text, position, width, height, scale);
    Append(vertices.data(), n);
    return true;
}

void DebugPrimFragment::Render(DisplayDevice* device)
{
    if (mUsed == 0)
        return;
    SetRange(0, mUsed);
    Fragment::Render(device);
}

// Emptying here and not in Render lets the same lines be drawn more than once before they are
// dropped.
void DebugPrimFragment::PostRender()
{
    SetRange(0, 0);
    mUsed = 0;
}

} // namespace hxRender
