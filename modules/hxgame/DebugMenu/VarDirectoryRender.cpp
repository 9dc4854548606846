/*
 * Builds one frame of the open menu: the laid-out pages become coloured panel vertices, then text,
 * and the whole is handed on for drawing. VarDirectory::Render drives it. The helpers share
 * nothing but the graphics object they add to and the menu and layouts they read. The panels of
 * all the pages are gathered before any text. Where a shape has a shadow, the shadow is added
 * first, and a page's fade scales the alpha of its panels. BeginFrame has to come before the first
 * addition and Submit after the last.
 */
#include "hxcore/debug/DebugPrim.h"
#include "hxcore/geometry/Rect.h"
#include "hxgame/DebugMenu/VarDirectory.h"
#include "hxgame/DebugMenu/VarDirectoryGraphics.h"
#include "hxgame/DebugMenu/VarDirectoryLayout.h"
#include "hxrender/Font/FontRenderer.h"

#include <algorithm>

namespace hxGame {

namespace {

const Vector3 kNoRotation(0.0f, 0.0f, 0.0f);
constexpr float kShadowOffset = 2.0f;
constexpr uint8_t kShadowAlpha = 125;
constexpr float kDarken = 50.0f / 255.0f;
// The distance from a row's centre to the centre of each sign, before the menu's scale.
constexpr float kSignOffsetX = 128.0f + 1.0f / 3.0f;
constexpr float kSignLength = 20.0f;
constexpr float kSignThickness = 20.0f / 3.0f;
constexpr float kMarkerWidth = 200.0f;
constexpr float kMarkerHeight = 20.0f;
constexpr unsigned kDiscSegments = 24;
constexpr float kTextWidth = 220.0f;
constexpr float kTextHeight = 30.0f;
constexpr float kDescriptionY = 20.0f;
constexpr uint32_t kNameFlags = eAlign_Left | eAlign_CentreVertical;
constexpr uint32_t kValueFlags = eAlign_Right | eAlign_CentreVertical;
constexpr uint32_t kCentredFlags = eAlign_CentreHorizontal | eAlign_CentreVertical;

// The clamp keeps the product between 0 and the colour's own alpha, so the cast can't leave the
// range of a byte. The fraction is dropped: a shadow alpha of 125 at fade 0.5 gives 62.
Colour Faded(Colour colour, float fade)
{
    colour.a = static_cast<uint8_t>(static_cast<float>(colour.a) * std::clamp(fade, 0.0f, 1.0f));
    return colour;
}

// Y grows upward here, so taking from y drops the shadow below the shape.
Vector3 Shadowed(const Vector3& at, float depth)
{
    return Vector3(at.x + kShadowOffset, at.y - kShadowOffset, at.z + depth);
}

Vector3 AtDepth(const Vector3& at, float depth) { return Vector3(at.x, at.y, at.z + depth); }

void AddQuad(PanelVertices& panels, const Vector3& centre, float width, float height, const Colour& colour)
{
    panels.Add([&](StandardVertex* out) { return DebugPrim::Quad(out, centre, kNoRotation, width, height, colour); });
}

void AddDisc(PanelVertices& panels, const Vector3& centre, float width, float height, const Colour& top,
             const Colour& bottom)
{
    const float radius = std::min(width, height) / 3.0f;
    panels.Add([&](StandardVertex* out) {
        return DebugPrim::GradientDisc(out, centre, kNoRotation, width, height, radius, top, bottom, kDiscSegments);
    });
}

// The flat style: a drop shadow, then a body darker on one diagonal half.
void AddFlatRow(PanelVertices& panels, const VarDirectory& menu, const VarDirectoryLayout& page,
                const VarDirectoryLayout::Row& row)
{
    AddQuad(panels, Shadowed(row.centre, 1.0f), page.width, page.height,
            Faded(Colour(0, 0, 0, kShadowAlpha), page.fade));
    const Colour body = Faded(row.item->IsEditing() ? Colour(80, 80, 80, 255) : menu.GetSecondColour(), page.fade);
    panels.Add([&](StandardVertex* out) {
        const unsigned count = DebugPrim::Quad(out, row.centre, kNoRotation, page.width, page.height, body);
        // With no output there is no vertex to darken, but the count must still be returned.
        if (out != nullptr) {
            // Alpha is left alone so that the fade holds. Channels run from 0 to 1: the editing
            // grey of 80 falls to 30 of 255 at these corners, and a channel under 50 stops at 0.
            for (int corner : {0, 3, 5})
                for (int channel = 0; channel < 3; ++channel)
                    out[corner].colour[channel] = std::max(out[corner].colour[channel] - kDarken, 0.0f);
        }
        return count;
    });
}

// The rounded style: a body, and a graded band over its upper half.
void AddRoundedRow(PanelVertices& panels, const VarDirectoryLayout& page, const VarDirectoryLayout::Row& row)
{
    const Colour body = Faded(row.item->IsHighlighted() ? Colour(102, 102, 102, 255) : Colour(0, 0, 0, 255), page.fade);
    AddDisc(panels, AtDepth(row.centre, 2.0f), page.width, page.height, body, body);
    Colour top = Faded(Colour(150, 150, 150, 180), page.fade);
    Colour bottom = body;
    // An edited row turns the gradient upside down: the body colour at the top, the light grey at
    // the bottom.
    if (row.item->IsEditing())
        std::swap(top, bottom);
    // For a row 30 high the band is centred 7.5 above the middle and is 14 high, so it covers 0.5
    // to 14.5 and stays half a unit inside the body's upper edge at 15. It is also 2 narrower on
    // each side.
    const Vector3 band(row.centre.x, row.centre.y + page.height / 4.0f, row.centre.z + 3.0f);
    AddDisc(panels, band, page.width - 4.0f, page.height / 2.0f - 1.0f, top, bottom);
}

// A minus, or a plus, with its shadow.
void AddSign(PanelVertices& panels, const Vector3& centre, float scaleX, float scaleY, bool plus, const Colour& colour,
             const Colour& shadow)
{
    const float length = kSignLength, thickness = kSignThickness;
    for (const auto& [at, tint] :
         {std::pair(Shadowed(centre, 2.0f), shadow), std::pair(AtDepth(centre, 4.0f), colour)}) {
        // Both bars take scaleX for their width and scaleY for their height, so the upright bar
        // swaps length and thickness but not the scales.
        AddQuad(panels, at, length * scaleX, thickness * scaleY, tint);
        if (plus)
            AddQuad(panels, at, thickness * scaleX, length * scaleY, tint);
    }
}

// The signs beside a variable being edited; the one on the side of the last step pulses with it.
void AddEditSigns(PanelVertices& panels, const VarDirectory& menu, const VarDirectoryLayout& page,
                  const VarDirectoryLayout::Row& row)
{
    // The cast holds only for a variable; AddPagePanels checks the kind before it calls.
    const auto& variable = static_cast<const VarDirectoryVariable&>(*row.item);
    float pulse = 1.0f, unused = 1.0f;
    variable.GetScale(pulse, unused);
    const Colour colour = Faded(menu.GetTextColour(), page.fade);
    const Colour shadow = Faded(Colour(0, 0, 0, kShadowAlpha), page.fade);
    const float offset = kSignOffsetX * menu.GetScaleX();
    for (const bool plus : {false, true}) {
        // After an Increase the plus takes the pulse, which AfterStep sends to 1.6, and the minus
        // stays at 1; after a Decrease it is the other way round.
        const float scale = plus == variable.LastStepWasUp() ? pulse : 1.0f;
        const Vector3 centre(row.centre.x + (plus ? offset : -offset), row.centre.y, row.centre.z);
        AddSign(panels, centre, page.scaleX * scale, page.scaleY * scale, plus, colour, shadow);
    }
}

void AddMarker(PanelVertices& panels, const VarDirectoryLayout& page, const Vector3& centre, bool up,
               const Colour& textColour)
{
    const float halfWidth = kMarkerWidth / 2.0f, halfHeight = kMarkerHeight / 2.0f;
    // The sign of tip turns the marker: pointing up, the base lies 10 below the centre and the
    // apex 10 above; pointing down, the two trade places.
    const float tip = up ? halfHeight : -halfHeight;
    for (const auto& [at, tint] : {std::pair(Shadowed(centre, 1.0f), Colour(0, 0, 0, kShadowAlpha)),
                                   std::pair(AtDepth(centre, 2.0f), textColour)}) {
        // Counter-clockwise, as the quads are.
        const Vector3 base0(at.x - halfWidth, at.y - tip, at.z), base1(at.x + halfWidth, at.y - tip, at.z);
        const Vector3 apex(at.x, at.y + tip, at.z);
        // Turning the triangle over would reverse its winding, so the base points are swapped to
        // keep it counter-clockwise.
        const Vector3 points[3] = {up ? base0 : base1, up ? base1 : base0, apex};
        const Colour colour = Faded(tint, page.fade);
        panels.Add([&](StandardVertex* out) { return DebugPrim::Triangle(out, points, colour); });
    }
}

void AddPagePanels(PanelVertices& panels, const VarDirectory& menu, const VarDirectoryLayout& page)
{
    for (const VarDirectoryLayout::Row& row : page.rows) {
        if (menu.GetStyle() == VarDirectory::kStyleRounded)
            AddRoundedRow(panels, page, row);
        else
            AddFlatRow(panels, menu, page, row);
        if (row.item->IsEditing() && row.item->GetKind() == VarDirectoryItem::kVariable)
            AddEditSigns(panels, menu, page, row);
    }
    if (page.markerBelow)
        AddMarker(panels, page, page.below, false, menu.GetTextColour());
    if (page.markerAbove)
        AddMarker(panels, page, page.above, true, menu.GetTextColour());
}

void PrintShadowed(VarDirectoryGraphics& graphics, const char* text, const Vector3& centre, float width, float height,
                   uint32_t flags, const Colour& colour, const Colour& shadow)
{
    graphics.Print(text, Rect(Shadowed(centre, 0.0f), width, height), shadow, flags);
    graphics.Print(text, Rect(centre, width, height), colour, flags);
}

// Each row's name on the left and value on the right, over their shadows.
void AddPageTexts(VarDirectoryGraphics& graphics, const VarDirectory& menu, const VarDirectoryLayout& page)
{
    const float width = kTextWidth * page.scaleX, height = kTextHeight * page.scaleY;
    for (const VarDirectoryLayout::Row& row : page.rows) {
        const Colour shadow = Faded(Colour(0, 0, 0, kShadowAlpha), row.item->GetFade());
        const Colour& colour = row.item->IsHighlighted() ? menu.GetHighlightColour() : menu.GetTextColour();
        // Room for the longest number a variable prints: the largest float takes 39 digits, a
        // point, 3 decimals and a sign, 45 bytes with the terminator. The buffer ends with each
        // row, so Print may keep no pointer to it.
        char value[64];
        row.item->GetValueText(value, sizeof(value));
        PrintShadowed(graphics, row.item->GetName(), row.centre, width, height, kNameFlags, colour, shadow);
        PrintShadowed(graphics, value, row.centre, width, height, kValueFlags, colour, shadow);
    }
}

} // namespace

// A closed menu, or one without graphics, adds nothing and leaves the last counts as they were.
void VarDirectory::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (!mOpen || mpGraphics == nullptr)
        return;
    mpGraphics->BeginFrame();
    const std::vector<VarDirectoryLayout> pages = LayOutPages(*this);
    for (const VarDirectoryLayout& page : pages)
        AddPagePanels(mpGraphics->GetPanels(), *this, page);
    for (const VarDirectoryLayout& page : pages)
        AddPageTexts(*mpGraphics, *this, page);
    if (!pages.empty() && mpHighlighted != nullptr) {
        // One line centred across the viewport. Only part of its height follows the menu's scale:
        // y is 40 at scale 1 and 50 at scale 1.5.
        const Vector3 centre(mViewport.width * 0.5f, kDescriptionY * mScaleY + kDescriptionY, 0.0f);
        mpGraphics->Print(mpHighlighted->GetDescription(), Rect(centre, mViewport.width, kTextHeight * mScaleY),
                          mColours.highlight, kCentredFlags);
    }
    // Taken once the last panel and text are in, so the counts cover the whole frame.
    mVerticesUsed = mpGraphics->GetPanels().GetCount();
    mCharactersUsed = mpGraphics->GetCharacterCount();
    mpGraphics->Submit(viewport, renderer, mTransform);
}

} // namespace hxGame
