/*
 * Gives movie scripts their Lua functions: the globals OpenMovieApi installs, and the methods
 * FindMethod looks up by name. Most of them fetch the LuaView from the Lua state, check their
 * arguments on the stack, and then change a Node or ask the view to do it. Playback functions
 * serve both as globals and as methods, so they accept an object or fall back to the root. Failed
 * argument checks raise a Lua error and do not return, which is why checks stand before the
 * changes they guard.
 */
#include "platform/uikit/lua/LuaMovieDef.h"
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace hxUiKit {

namespace {

// Create refuses another node once the view counts this many.
constexpr std::size_t kMaxNodes = 10000;

// luaL_argerror does not return, so callers may use the result without a null test.
Node* CheckNode(lua_State* state, int index)
{
    Node* node = GetView(state).FindNode(state, index);
    if (!node)
        luaL_argerror(state, index, "display object expected");
    return node;
}

// Methods take their object first, or act on the root when called as plain functions.
Node* SelfOrRoot(lua_State* state, int& first)
{
    // first tells the caller where the other arguments begin: clip:gotoAndPlay(5) has its 5 at
    // index 2, while plain gotoAndPlay(5) has it at index 1 and acts on the root.
    LuaView& view = GetView(state);
    if (Node* node = view.FindNode(state, 1)) {
        first = 2;
        return node;
    }
    first = 1;
    return const_cast<Node*>(&view.GetRoot());
}

// A frame number, or a label of the clip; 0 when it has none such.
std::uint32_t FrameOf(lua_State* state, const Node& clip, int index)
{
    // The exact type is tested because lua_isnumber would also accept the string "3", which here
    // must be looked up as a label.
    if (lua_type(state, index) == LUA_TNUMBER) {
        const lua_Number frame = lua_tonumber(state, index);
        // The range test comes before the cast, which is undefined for values that do not fit. In
        // a clip of 10 frames 2.7 gives 2, while 0.5, 11 and NaN give 0.
        return frame >= 1 && frame <= clip.totalFrames ? static_cast<std::uint32_t>(frame) : 0;
    }
    const char* label = luaL_checkstring(state, index);
    const auto found = clip.labels.find(label);
    return found == clip.labels.end() ? 0 : found->second;
}

int Play(lua_State* state)
{
    int first = 1;
    SelfOrRoot(state, first)->playing = true;
    return 0;
}

int Stop(lua_State* state)
{
    int first = 1;
    SelfOrRoot(state, first)->playing = false;
    return 0;
}

// Answers the script with true when the frame or label exists. A node that is not a clip gets
// false without its argument being looked at.
int GotoAnd(lua_State* state, bool play)
{
    int first = 1;
    Node* clip = SelfOrRoot(state, first);
    const std::uint32_t frame = clip->kind == Node::Kind::Clip ? FrameOf(state, *clip, first) : 0;
    if (frame != 0) {
        LuaView& view = GetView(state);
        view.RequestGoto(*clip, frame, play);
        // Within frame actions the request stays pending instead of running nested inside the
        // action that made it.
        if (!view.IsInFrameActions())
            view.RunPendingGotos(state);
    }
    lua_pushboolean(state, frame != 0);
    return 1;
}

int GotoAndPlay(lua_State* state) { return GotoAnd(state, true); }
int GotoAndStop(lua_State* state) { return GotoAnd(state, false); }

// Sets the function to run for one frame, named by number or label. An unknown frame raises an
// error here, where the gotos only answer false.
int Frame(lua_State* state)
{
    int first = 1;
    Node* clip = SelfOrRoot(state, first);
    const std::uint32_t frame = FrameOf(state, *clip, first);
    if (frame == 0)
        return luaL_argerror(state, first, "no such frame");
    luaL_checktype(state, first + 1, LUA_TFUNCTION);
    // Only a frame without an action adds a map entry, so replacing an action holds nothing more.
    if (!clip->frameActions.contains(frame))
        GetView(state).Hold(state, *clip, LuaView::kEntryBytes);
    lua_pushvalue(state, first + 1);
    const int action = luaL_ref(state, LUA_REGISTRYINDEX);
    // emplace leaves an existing entry alone. The old function's registry reference is then
    // released, or the collector could never free that function, and the new one takes its slot.
    auto [slot, added] = clip->frameActions.emplace(frame, action);
    if (!added) {
        luaL_unref(state, LUA_REGISTRYINDEX, slot->second);
        slot->second = action;
    }
    return 0;
}

int Remove(lua_State* state)
{
    Node* node = CheckNode(state, 1);
    // Only the root has no parent. CheckNode above also means that a plain call without an object
    // raises an error instead of falling back to the root.
    if (!node->parent)
        return luaL_error(state, "the root cannot be removed");
    GetView(state).RemoveNode(state, node);
    return 0;
}

// Returns width and height, or no values at all when there is no canvas or it cannot measure the
// text, so the script then sees nil.
int Measure(lua_State* state)
{
    Node* node = CheckNode(state, 1);
    Canvas* canvas = GetView(state).GetDef().GetHandlers().canvas;
    float w = 0.0f, h = 0.0f;
    if (!canvas || !canvas->MeasureText(node->GetFont(), node->text.c_str(), &w, &h))
        return 0;
    lua_pushnumber(state, w);
    lua_pushnumber(state, h);
    return 2;
}

struct Method {
    const char* name;
    lua_CFunction function;
};
constexpr Method kMethods[] = {
    {"play", Play},   {"stop", Stop},     {"gotoAndPlay", GotoAndPlay}, {"gotoAndStop", GotoAndStop},
    {"frame", Frame}, {"remove", Remove}, {"measure", Measure}};

// Pushes props[name] read raw: a script's __index could remove the node being filled in.
void PushProp(lua_State* state, int props, const char* name)
{
    // props must be an absolute stack index, because the name pushed here shifts what a negative
    // index would mean.
    lua_pushstring(state, name);
    lua_rawget(state, props);
}

// Labels name frames of the clip: {name = frame}.
void ReadLabels(lua_State* state, Node& node, int props)
{
    // node.totalFrames must be set before this runs, since labels beyond it are dropped silently:
    // with 10 frames, a label for frame 12 is ignored.
    PushProp(state, props, "labels");
    if (lua_istable(state, -1)) {
        lua_pushnil(state);
        while (lua_next(state, -2)) {
            // The key must really be a string: lua_tostring on a number key would convert it in
            // place and confuse lua_next.
            if (lua_type(state, -2) == LUA_TSTRING && lua_isnumber(state, -1) && lua_tonumber(state, -1) >= 1 &&
                lua_tonumber(state, -1) <= node.totalFrames) {
                const char* label = lua_tostring(state, -2);
                if (!node.labels.contains(label))
                    GetView(state).Hold(state, node, std::strlen(label) + LuaView::kEntryBytes);
                node.labels[label] = static_cast<std::uint32_t>(lua_tonumber(state, -1));
            }
            // Pops the value but keeps the key, from which lua_next goes on.
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
}

// Copies the properties a script gave onto the node. Those missing or of the wrong type mostly
// keep the node's present value, and without a table nothing changes.
void ApplyProps(lua_State* state, Node& node, int props)
{
    if (!lua_istable(state, props))
        return;
    const struct {
        const char* name;
        double* value;
    } numbers[] = {{"x", &node.x},           {"y", &node.y},           {"rotation", &node.rotation},
                   {"xscale", &node.xScale}, {"yscale", &node.yScale}, {"alpha", &node.alpha}};
    for (const auto& number : numbers) {
        PushProp(state, props, number.name);
        if (lua_isnumber(state, -1))
            *number.value = lua_tonumber(state, -1);
        lua_pop(state, 1);
    }
    const auto readNumber = [&](const char* name, double fallback) {
        PushProp(state, props, name);
        const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : fallback;
        lua_pop(state, 1);
        return value;
    };
    node.width = static_cast<float>(readNumber("width", node.width));
    node.height = static_cast<float>(readNumber("height", node.height));
    // A script's colour can be any number; only what fits 32 bits is a colour.
    const double colour = readNumber("color", node.colour);
    if (colour >= 0 && colour <= 4294967295.0)
        node.colour = static_cast<std::uint32_t>(colour);
    // Unlike a colour out of range, which is ignored, a frame count outside 1 to 100000 becomes 1:
    // both 0 and 200000 give a single frame.
    const double frames = readNumber("frames", node.totalFrames);
    node.totalFrames = frames >= 1 && frames <= 100000 ? static_cast<std::uint32_t>(frames) : 1;
    // Only false hides the node: nil keeps the present value, and 0 counts as true in Lua.
    PushProp(state, props, "visible");
    if (!lua_isnil(state, -1))
        node.visible = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    for (const auto& [name, text] : {std::pair{"text", &node.text}, std::pair{"font", &node.font}}) {
        PushProp(state, props, name);
        // Numbers pass this test too. lua_tostring converts the copy on the stack, so the script's
        // own table keeps its number.
        if (lua_isstring(state, -1))
            GetView(state).SetString(state, node, *text, lua_tostring(state, -1));
        lua_pop(state, 1);
    }
    PushProp(state, props, "src");
    if (lua_isstring(state, -1)) {
        node.image = GetView(state).GetDef().FindImage(lua_tostring(state, -1));
        // The image's own size is used only when both sides are still zero. A script that gives
        // just a width therefore keeps its height as it was.
        if (node.image && node.width == 0.0f && node.height == 0.0f) {
            node.width = static_cast<float>(node.image->width);
            node.height = static_cast<float>(node.image->height);
        }
    }
    lua_pop(state, 1);
    ReadLabels(state, node, props);
}

// Arguments are the parent, the name and an optional table of properties. Name and node count are
// checked before the node is made, so a refused call leaves no node behind.
int Create(lua_State* state, Node::Kind kind)
{
    LuaView& view = GetView(state);
    Node* parent = CheckNode(state, 1);
    const char* name = luaL_checkstring(state, 2);
    if (name[0] == '\0' || std::strchr(name, '.') || name[0] == '_')
        return luaL_argerror(state, 2, "a name without dots, not starting with _");
    if (view.GetNodeCount() >= kMaxNodes)
        return luaL_error(state, "more than %d display objects", static_cast<int>(kMaxNodes));
    Node* node = view.NewNode(state, kind, parent, name);
    ApplyProps(state, *node, 3);
    // tableRef is the registry key of the node's Lua table, which is what the script receives.
    lua_rawgeti(state, LUA_REGISTRYINDEX, node->tableRef);
    return 1;
}

int NewClip(lua_State* state) { return Create(state, Node::Kind::Clip); }
int NewRect(lua_State* state) { return Create(state, Node::Kind::Rect); }
int NewImage(lua_State* state) { return Create(state, Node::Kind::Image); }
int NewText(lua_State* state) { return Create(state, Node::Kind::Text); }

// Sets the stage size, frame rate and the root's frames and labels. Missing fields give 1280 x
// 720, 30 frames a second and one frame.
int Stage(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    LuaView& view = GetView(state);
    Node& root = const_cast<Node&>(view.GetRoot());
    const auto field = [&](const char* name, double fallback, double low, double high) {
        lua_getfield(state, 1, name);
        double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : fallback;
        lua_pop(state, 1);
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well.
        if (!(value >= low && value <= high))
            luaL_error(state, "stage %s out of range", name);
        return value;
    };
    const double width = field("width", 1280, 1, 4096), height = field("height", 720, 1, 4096);
    const double fps = field("fps", 30, 1, 240), frames = field("frames", 1, 1, 100000);
    // All four numbers have been checked by now, so a value out of range leaves the stage as it
    // was.
    view.SetStage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), static_cast<float>(fps));
    // Must come before ReadLabels, which measures labels against this count.
    root.totalFrames = static_cast<std::uint32_t>(frames);
    ReadLabels(state, root, 1);
    return 0;
}

// Returns the url itself in either case, so a script can pass the result on as a src. Only a view
// with a probe also records the url and the size asked for.
int Import(lua_State* state)
{
    const char* url = luaL_checkstring(state, 1);
    LuaView& view = GetView(state);
    if (LuaView::Imports* probe = view.GetProbe()) {
        view.Hold(state, const_cast<Node&>(view.GetRoot()), std::strlen(url) + LuaView::kEntryBytes);
        std::int32_t width = 0, height = 0;
        if (lua_istable(state, 2)) {
            lua_getfield(state, 2, "width");
            lua_getfield(state, 2, "height");
            // The clamp keeps the cast defined: 5000 becomes 4096, and negative, missing or NaN
            // sizes become 0, since fmax prefers the number over NaN.
            width = static_cast<std::int32_t>(std::fmin(std::fmax(lua_tonumber(state, -2), 0.0), 4096.0));
            height = static_cast<std::int32_t>(std::fmin(std::fmax(lua_tonumber(state, -1), 0.0), 4096.0));
            lua_pop(state, 2);
        }
        probe->list.push_back({url, {width, height}});
    }
    lua_pushvalue(state, 1);
    return 1;
}

int CallOut(lua_State* state)
{
    const char* method = luaL_checkstring(state, 1);
    // The name sits at index 1, so the arguments start at 2: with three values on the stack, two
    // are passed. Returning 1 relies on the view leaving its answer on top.
    GetView(state).CallOut(state, method, 2, lua_gettop(state) - 1);
    return 1;
}

// Makes a list of its arguments, so Array(3) holds the one element 3 and is not a list of length
// three.
int Array(lua_State* state)
{
    const int count = lua_gettop(state);
    lua_createtable(state, count, 0);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(state, i);
        lua_rawseti(state, -2, i);
    }
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kArrayMeta);
    lua_setmetatable(state, -2);
    return 1;
}

int GetTimer(lua_State* state)
{
    // Whole milliseconds, rounded down: a clock of 1.2345 gives 1234.
    lua_pushnumber(state, std::floor(GetView(state).GetClock() * 1000.0));
    return 1;
}

// The line is built on the Lua stack: a __tostring may raise, and Lua's longjmp would skip the
// destructor of a C++ string.
int Trace(lua_State* state)
{
    // Asked first, so that a refused line runs no tostring code.
    if (!GetView(state).MayTrace())
        return 0;
    const int count = lua_gettop(state);
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&line, ' ');
        lua_getglobal(state, "tostring");
        lua_pushvalue(state, i);
        lua_call(state, 1, 1);
        // Up to a first zero byte; nothing for a result that is not text.
        const char* text = lua_tostring(state, -1);
        lua_pushstring(state, text ? text : "");
        // Drops the original result so that just the copy lies above whatever the buffer keeps on
        // the stack; luaL_addvalue takes exactly the top value.
        lua_remove(state, -2);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    // The finished line stays on the stack during the call, which keeps its characters from being
    // collected.
    GetView(state).Print("trace: %s\n", lua_tostring(state, -1));
    return 0;
}

int HitTest(lua_State* state)
{
    LuaView& view = GetView(state);
    const Node* node = CheckNode(state, 1);
    const float x = static_cast<float>(luaL_checknumber(state, 2)), y = static_cast<float>(luaL_checknumber(state, 3));
    // The point is carried back into the node's own space and compared with its size, edges
    // included. For a 50 x 20 node scaled by 2 at (100, 100), the point (150, 120) has det 4 and
    // gives u = 25, v = 10: a hit.
    const Transform t = view.GetWorldTransform(*node);
    const float det = t.a * t.d - t.b * t.c;
    bool hit = false;
    // A zero determinant means the node is flattened to a line or point; it cannot be inverted and
    // counts as a miss.
    if (det != 0.0f) {
        const float dx = x - t.tx, dy = y - t.ty;
        const float u = (t.d * dx - t.c * dy) / det, v = (-t.b * dx + t.a * dy) / det;
        hit = u >= 0.0f && v >= 0.0f && u <= node->width && v <= node->height;
    }
    lua_pushboolean(state, hit);
    return 1;
}

} // namespace

// Null for a name that is no method; names match by exact case.
lua_CFunction FindMethod(const char* name)
{
    for (const Method& method : kMethods)
        if (std::strcmp(name, method.name) == 0)
            return method.function;
    return nullptr;
}

// Builds the metatables and globals in a fresh state. The array metatable goes into the registry
// here, where Array fetches it on each call.
void OpenMovieApi(lua_State* state)
{
    OpenNodeMetatables(state);
    lua_newtable(state);
    lua_pushliteral(state, "locked");
    // With __metatable set, getmetatable gives a script this string instead of the table, and
    // setmetatable raises an error.
    lua_setfield(state, -2, "__metatable");
    lua_setfield(state, LUA_REGISTRYINDEX, LuaKeys::kArrayMeta);

    // The null sentinel: a userdata whose metatable is locked and names it.
    lua_newuserdata(state, 1);
    lua_newtable(state);
    lua_pushliteral(state, "locked");
    lua_setfield(state, -2, "__metatable");
    lua_pushcfunction(state, [](lua_State* s) -> int {
        lua_pushliteral(s, "null");
        return 1;
    });
    lua_setfield(state, -2, "__tostring");
    lua_setmetatable(state, -2);
    // The copy lets the registry and the global name the same object, so a script that reassigns
    // its global does not change the registered one.
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_REGISTRYINDEX, LuaKeys::kNull);
    lua_setglobal(state, "null");

    const Method library[] = {{"stage", Stage},
                              {"import", Import},
                              {"frame", Frame},
                              {"play", Play},
                              {"stop", Stop},
                              {"gotoAndPlay", GotoAndPlay},
                              {"gotoAndStop", GotoAndStop},
                              {"clip", NewClip},
                              {"rect", NewRect},
                              {"image", NewImage},
                              {"text", NewText},
                              {"Array", Array},
                              {"getTimer", GetTimer},
                              {"trace", Trace},
                              {"hitTest", HitTest}};
    for (const Method& entry : library) {
        lua_pushcfunction(state, entry.function);
        lua_setglobal(state, entry.name);
    }
    lua_newtable(state);
    lua_pushcfunction(state, CallOut);
    lua_setfield(state, -2, "call");
    lua_setglobal(state, "ExternalInterface");
}

} // namespace hxUiKit
