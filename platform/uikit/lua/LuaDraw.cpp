/*
 * Turns the node tree into canvas calls and routes input events back to the root's script. Display
 * works out one stage-to-viewport transform and hands it to Draw, which walks the tree from the
 * root, multiplying transforms and opacity down each branch. HandleEvent uses the same transform
 * backwards, so a click lands on what was drawn under it. The viewport and the stage size must be
 * set before either is meaningful, since both feed that transform.
 */
#include "platform/uikit/lua/LuaMovieDef.h"
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <algorithm>
#include <cmath>

namespace hxUiKit {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Scales only the low byte, which holds the opacity, and leaves the three colour bytes alone. The
// factor is clamped first so the product stays within 0 to 255 and cannot spill into the colour.
// For 0xFF8000FF at 0.5, 255 becomes 127.5, rounds to 128 and gives 0xFF800080.
std::uint32_t WithAlpha(std::uint32_t rgba, float alpha)
{
    const float own = static_cast<float>(rgba & 0xFFu) * std::clamp(alpha, 0.0f, 1.0f);
    return (rgba & 0xFFFFFF00u) | static_cast<std::uint32_t>(std::lround(own));
}

} // namespace

Transform Node::GetLocalTransform() const
{
    const float radians = static_cast<float>(rotation) * kDegrees;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    const float sx = static_cast<float>(xScale) * 0.01f, sy = static_cast<float>(yScale) * 0.01f;
    // The scale applies before the rotation, so it follows the node's own axes. With rotation 90
    // and xScale 200 the first pair is about (0, 2): one unit along the node's x moves two units
    // along the parent's y.
    return {cosine * sx, sine * sx, -sine * sy, cosine * sy, static_cast<float>(x), static_cast<float>(y)};
}

Transform LuaView::GetWorldTransform(const Node& node) const
{
    // The parent's transform stands on the left, as in Draw, so a point passes through the node's
    // own transform first and the root's last.
    return node.parent ? GetWorldTransform(*node.parent) * node.GetLocalTransform() : node.GetLocalTransform();
}

void LuaView::SetStage(std::uint32_t width, std::uint32_t height, float fps)
{
    mStageWidth = width;
    mStageHeight = height;
    mFrameRate = fps;
}

std::size_t LuaView::GetNodeCount() const { return mNodes.size(); }

void LuaView::SetViewport(std::int32_t, std::int32_t, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height)
{
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = width;
    mViewportHeight = height;
}

// Show-all fits the stage into the viewport evenly; alignment 5 keeps it top-left, others centre it.
Transform LuaView::StageToViewport() const
{
    float scale = 1.0f;
    // Taking the smaller ratio keeps the whole stage visible. In the other scale modes one stage
    // unit stays one viewport pixel.
    if (mScaleMode == ScaleMode::ShowAll)
        scale = std::min(static_cast<float>(mViewportWidth) / static_cast<float>(mStageWidth),
                         static_cast<float>(mViewportHeight) / static_cast<float>(mStageHeight));
    float x = static_cast<float>(mViewportX), y = static_cast<float>(mViewportY);
    // Half of the space left over goes before the stage. A 1280x720 stage in a 1920x1200 viewport
    // scales by min(1.5, 1.67) = 1.5, covers 1920x1080, and so moves down by 60. When the stage is
    // larger than the viewport the offset is negative and both sides are cropped equally.
    if (mAlignment != 5) {
        x += (static_cast<float>(mViewportWidth) - scale * static_cast<float>(mStageWidth)) * 0.5f;
        y += (static_cast<float>(mViewportHeight) - scale * static_cast<float>(mStageHeight)) * 0.5f;
    }
    return {scale, 0.0f, 0.0f, scale, x, y};
}

void LuaView::Display()
{
    // Draw dereferences the canvas without a check of its own, so this test has to come first.
    if (mpRoot && mpDef->GetHandlers().canvas)
        Draw(*mpRoot, StageToViewport(), 1.0f);
}

void LuaView::Draw(const Node& node, const Transform& parent, float parentAlpha)
{
    // Returning before the child loop hides the whole subtree, whatever the children's own flags
    // say.
    if (!node.visible)
        return;
    const Transform transform = parent * node.GetLocalTransform();
    // Node alpha is a percentage and multiplies down the tree: 50 inside a parent of 50 gives
    // 0.25.
    const float alpha = parentAlpha * static_cast<float>(node.alpha) * 0.01f;
    Canvas& canvas = *mpDef->GetHandlers().canvas;
    switch (node.kind) {
    case Node::Kind::Rect: canvas.DrawRect(transform, node.width, node.height, WithAlpha(node.colour, alpha)); break;
    case Node::Kind::Image:
        if (node.image)
            canvas.DrawImage(transform, node.width, node.height, *node.image, alpha);
        break;
    case Node::Kind::Text: {
        // Text is drawn upright: only the placement and the scale carry over.
        const float sx = std::hypot(transform.a, transform.b), sy = std::hypot(transform.c, transform.d);
        canvas.DrawText({sx, 0.0f, 0.0f, sy, transform.tx, transform.ty}, node.GetFont(), node.text.c_str(),
                        WithAlpha(node.colour, alpha));
        break;
    }
    case Node::Kind::Clip: break;
    }
    // Children come after their parent's own content and in list order, so the order of the list
    // is the drawing order.
    for (const Node* child : node.children)
        Draw(*child, transform, alpha);
}

bool LuaView::CallRootHandler(const char* name, std::initializer_list<double> numbers)
{
    // Stays false when the root has no function of that name, so the caller can tell an ignored
    // event from a handled one.
    bool handled = false;
    Protected(name, [&](lua_State* state) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, mpRoot->tableRef);
        lua_getfield(state, -1, name);
        // Drops the root table from under the function, because the call expects the function
        // directly below its arguments.
        lua_remove(state, -2);
        if (!lua_isfunction(state, -1)) {
            lua_pop(state, 1);
            return;
        }
        for (double number : numbers)
            lua_pushnumber(state, number);
        handled = CallScript(state, static_cast<int>(numbers.size()), 0, name);
        RunPendingGotos(state);
    });
    return handled;
}

bool LuaView::HandleEvent(const InputEvent& event)
{
    if (!mpRoot)
        return false;
    // Pointer positions arrive in viewport pixels; the script sees stage pixels.
    const Transform toViewport = StageToViewport();
    // Undoes the scale and offset separately, which is enough because the stage transform has no
    // rotation or skew. With scale 1.5 and offset (0, 60), pointer (960, 600) becomes stage point
    // (640, 360).
    const double x = (event.x - toViewport.tx) / toViewport.a, y = (event.y - toViewport.ty) / toViewport.d;
    switch (event.type) {
    case InputEvent::eMouseMove: return CallRootHandler("onMouseMove", {x, y});
    case InputEvent::eMouseDown: return CallRootHandler("onMouseDown", {x, y, static_cast<double>(event.button)});
    case InputEvent::eMouseUp: return CallRootHandler("onMouseUp", {x, y, static_cast<double>(event.button)});
    case InputEvent::eMouseWheel: return CallRootHandler("onMouseWheel", {event.wheel, x, y});
    case InputEvent::eKeyDown:
        return CallRootHandler("onKeyDown", {static_cast<double>(event.key), static_cast<double>(event.character)});
    case InputEvent::eKeyUp:
        return CallRootHandler("onKeyUp", {static_cast<double>(event.key), static_cast<double>(event.character)});
    case InputEvent::eChar: return CallRootHandler("onChar", {static_cast<double>(event.character)});
    default: return false;
    }
}

} // namespace hxUiKit
