/*
 * Moves values between the host and a movie's Lua state, and finds them by dotted paths such as
 * "menu.title". PushPath and PushHolder start at the root's table and walk down one name at a
 * time; the first reads a value, the second finds the table in which a member is to be set.
 * PushValue and ToValue translate single values, and display objects travel as their path instead
 * of a pointer. All of them depend on the view, the null marker and the array metatable being in
 * the registry.
 */
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <cstring>

namespace hxUiKit {

// The view must be in the registry before the first call, because the pointer is dereferenced
// unchecked.
LuaView& GetView(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kView);
    auto* view = static_cast<LuaView*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return *view;
}

namespace {

// Copies the path without "_root" in front; false when it does not fit.
bool Trimmed(const char* path, char (&out)[256])
{
    // At most 255 characters fit, leaving room for the terminator, which makes the strcpy below
    // sound.
    if (!path || std::strlen(path) >= sizeof(out))
        return false;
    // "_root.menu" becomes "menu" and "_root" becomes empty, while "_rootMenu" is a name of its
    // own and stays whole.
    if (std::strncmp(path, "_root", 5) == 0 && (path[5] == '\0' || path[5] == '.'))
        path += path[5] == '.' ? 6 : 5;
    std::strcpy(out, path);
    return true;
}

void PushRoot(lua_State* state) { lua_rawgeti(state, LUA_REGISTRYINDEX, GetView(state).GetRoot().tableRef); }

bool IsNull(lua_State* state, int index)
{
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNull);
    // The marker just pushed moves everything on the stack down by one, so a relative index must
    // be adjusted; an absolute one still fits.
    const bool same = lua_rawequal(state, index < 0 ? index - 1 : index, -1) != 0;
    lua_pop(state, 1);
    return same;
}

bool HasMetatable(lua_State* state, int index, const char* key)
{
    if (!lua_getmetatable(state, index))
        return false;
    lua_getfield(state, LUA_REGISTRYINDEX, key);
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    return same;
}

} // namespace

bool PushPath(lua_State* state, const char* path)
{
    char trimmed[256];
    if (!Trimmed(path, trimmed))
        return false;
    // Exactly one value is on the stack throughout the walk: each step pushes the member and
    // removes its holder. An empty path skips the loop and leaves the root itself.
    PushRoot(state);
    for (char* step = trimmed; *step;) {
        char* dot = std::strchr(step, '.');
        if (dot)
            *dot = '\0';
        if (!lua_istable(state, -1)) {
            lua_pop(state, 1);
            return false;
        }
        lua_getfield(state, -1, step);
        lua_remove(state, -2);
        if (!dot)
            break;
        step = dot + 1;
    }
    // A nil at the end counts as missing, so callers cannot tell an unset member from an absent
    // one.
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    return true;
}

const char* PushHolder(lua_State* state, const char* path, char (&scratch)[256])
{
    if (!Trimmed(path, scratch) || scratch[0] == '\0')
        return nullptr;
    // Splits at the last dot: "menu.title.text" pushes the table at "menu.title" and returns
    // "text". The returned name points into scratch, so the caller must keep that buffer alive
    // while using it.
    char* dot = std::strrchr(scratch, '.');
    if (!dot) {
        PushRoot(state);
        return scratch;
    }
    *dot = '\0';
    if (!PushPath(state, scratch))
        return nullptr;
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return nullptr;
    }
    return dot + 1;
}

void PushValue(lua_State* state, const Value& value)
{
    switch (value.type) {
    case Value::Type::Undefined: lua_pushnil(state); break;
    case Value::Type::Null: lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNull); break;
    case Value::Type::Boolean: lua_pushboolean(state, value.boolean); break;
    case Value::Type::Number: lua_pushnumber(state, value.number); break;
    case Value::Type::String: lua_pushlstring(state, value.text.data(), value.text.size()); break;
    default:
        // Resolved at the moment of the push, so a path whose object has gone becomes nil.
        if (!PushPath(state, value.text.c_str()))
            lua_pushnil(state);
        break;
    }
}

Value ToValue(lua_State* state, int index)
{
    Value value;
    switch (lua_type(state, index)) {
    case LUA_TBOOLEAN: value = Value::Bool(lua_toboolean(state, index) != 0); break;
    case LUA_TNUMBER: value = Value::Number(lua_tonumber(state, index)); break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        value = Value::String(std::string(text, length));
        break;
    }
    case LUA_TUSERDATA:
        // The null marker is the one userdata with a meaning here; others, such as sound channels,
        // leave the default Value, as functions do.
        if (IsNull(state, index))
            value = Value::Null();
        break;
    case LUA_TTABLE:
        // Nodes are tables too, so they must be recognised before the array test.
        if (const Node* node = GetView(state).FindNode(state, index)) {
            value.type = Value::Type::DisplayObject;
            value.text = node->GetPath();
        } else {
            value.type = HasMetatable(state, index, LuaKeys::kArrayMeta) ? Value::Type::Array : Value::Type::Object;
        }
        break;
    default: break;
    }
    return value;
}

} // namespace hxUiKit
