/*
 * Lets the host reach a running movie's script by path: calling functions, reading and writing
 * variables, arrays and display properties, and answering calls the script makes to the host.
 * Methods that touch Lua values do so in a lambda given to Protected and report through a captured
 * flag, so an error raised before the flag is set reads as failure. PushPath finds a value, while
 * PushHolder finds the table to write into and the member name. Display properties skip the Lua
 * tables: NodeAt finds the Node, whose fields are then used directly.
 */
#include "platform/uikit/lua/LuaMovieDef.h"
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

namespace hxUiKit {

namespace {

// The value on the top, named by its path when it is an object without one.
Value PopValue(lua_State* state, const char* path)
{
    Value value = ToValue(state, -1);
    lua_pop(state, 1);
    if (value.IsObjectLike() && value.text.empty() && path)
        value.text = path;
    return value;
}

} // namespace

// Leaves one value on the Lua stack whichever way it returns, so the calling script function can
// hand it on as its result.
void LuaView::CallOut(lua_State* state, const char* method, int first, int count)
{
    ExternalInterface* handler = mpDef->GetHandlers().externalInterface;
    if (mpProbe || !handler) {
        lua_pushnil(state);
        return;
    }
    {
        // Freed before PushValue: the answer's path may reach a script's __index, whose error
        // longjmps past any C++ destructor.
        std::vector<Value> arguments;
        for (int i = 0; i < count; ++i)
            arguments.push_back(ToValue(state, first + i));
        // Cleared first, so a handler that never calls SetExternalInterfaceReturnValue yields a
        // default Value and not the answer to an earlier call.
        mReturnValue = Value();
        const Sandbox::HostWork hostWork(mSandbox);
        handler->Callback(*this, method, arguments.data(), static_cast<std::uint32_t>(arguments.size()));
    }
    PushValue(state, mReturnValue);
}

bool LuaView::Invoke(const char* path, const Value* arguments, std::uint32_t count, Value* result)
{
    bool called = false;
    Protected("invoke", [&](lua_State* state) {
        if (!PushPath(state, path))
            return;
        if (!lua_isfunction(state, -1)) {
            lua_pop(state, 1);
            return;
        }
        // Lua does not grow its stack when the C API pushes values, so room for the arguments is
        // secured before the loop.
        if (!lua_checkstack(state, static_cast<int>(count) + 4)) {
            lua_pop(state, 1);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i)
            PushValue(state, arguments[i]);
        // Asking for one result makes Lua supply nil when the function returns nothing. On failure
        // CallScript has already removed the error message, leaving nothing to pop.
        if (!CallScript(state, static_cast<int>(count), 1, path))
            return;
        called = true;
        const Value answer = PopValue(state, nullptr);
        if (result)
            *result = answer;
    });
    return called;
}

bool LuaView::GetVariable(const char* path, Value* out)
{
    bool found = false;
    Protected("get", [&](lua_State* state) {
        if (!PushPath(state, path))
            return;
        found = true;
        *out = PopValue(state, path);
    });
    return found;
}

bool LuaView::SetVariable(const char* path, const Value& value, std::int32_t)
{
    bool set = false;
    Protected("set", [&](lua_State* state) {
        char scratch[256];
        const char* member = PushHolder(state, path, scratch);
        if (!member)
            return;
        PushValue(state, value);
        // The holder lies under the value, hence -2. If a __newindex metamethod raises here, set
        // stays false.
        lua_setfield(state, -2, member);
        lua_pop(state, 1);
        set = true;
    });
    return set;
}

bool LuaView::GetArrayElements(const char* path, std::uint32_t index, Value* out, std::uint32_t count)
{
    bool read = false;
    Protected("get array", [&](lua_State* state) {
        if (!PushPath(state, path))
            return;
        if (lua_istable(state, -1)) {
            for (std::uint32_t i = 0; i < count; ++i) {
                // The host counts from 0 and Lua from 1: index 2 with count 3 reads slots 3, 4 and
                // 5. Absent slots arrive as nil and do not make the read fail.
                lua_rawgeti(state, -1, static_cast<int>(index + i + 1));
                out[i] = PopValue(state, nullptr);
            }
            read = true;
        }
        lua_pop(state, 1);
    });
    return read;
}

bool LuaView::SetArrayElements(const char* path, std::uint32_t index, const Value* values, std::uint32_t count)
{
    bool set = false;
    Protected("set array", [&](lua_State* state) {
        char scratch[256];
        const char* member = PushHolder(state, path, scratch);
        if (!member)
            return;
        lua_getfield(state, -1, member);
        // An existing table is filled in place and keeps its other elements; anything else, nil
        // included, is replaced by a new table.
        if (!lua_istable(state, -1)) {
            lua_pop(state, 1);
            lua_newtable(state);
            lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kArrayMeta);
            lua_setmetatable(state, -2);
            // lua_setfield consumes this copy, so the table itself stays on top for the loop, with
            // the holder below it.
            lua_pushvalue(state, -1);
            lua_setfield(state, -3, member);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            PushValue(state, values[i]);
            lua_rawseti(state, -2, static_cast<int>(index + i + 1));
        }
        lua_pop(state, 2);
        set = true;
    });
    return set;
}

bool LuaView::GetDisplayInfo(const char* path, DisplayInfo* out)
{
    const Node* node = NodeAt(path);
    if (!node)
        return false;
    out->x = node->x;
    out->y = node->y;
    out->rotation = node->rotation;
    out->xScale = node->xScale;
    out->yScale = node->yScale;
    out->alpha = node->alpha;
    out->visible = node->visible;
    out->mask = 0x7F;
    return true;
}

bool LuaView::SetDisplayInfo(const char* path, const DisplayInfo& info)
{
    Node* node = NodeAt(path);
    if (!node)
        return false;
    // Members whose mask bit is clear keep their current value. The table holds pointers to
    // double, so the bool visible is handled separately.
    const struct {
        std::uint32_t bit;
        double* target;
        double value;
    } members[] = {{DisplayInfo::eX, &node->x, info.x},
                   {DisplayInfo::eY, &node->y, info.y},
                   {DisplayInfo::eRotation, &node->rotation, info.rotation},
                   {DisplayInfo::eXScale, &node->xScale, info.xScale},
                   {DisplayInfo::eYScale, &node->yScale, info.yScale},
                   {DisplayInfo::eAlpha, &node->alpha, info.alpha}};
    for (const auto& member : members)
        if (info.mask & member.bit)
            *member.target = member.value;
    if (info.mask & DisplayInfo::eVisible)
        node->visible = info.visible;
    return true;
}

} // namespace hxUiKit
