/*
 * Lets scripts treat a display object as an ordinary table whose underscore names reach the native
 * node. OpenNodeMetatables builds a weak table from Lua tables to nodes, a small cache, and two
 * metatables whose closures share both. A read or write of a key the table lacks enters NodeIndex
 * or NodeNewIndex, which find the node through UpvalueNode and then match the key against the
 * property names. Other keys live as plain fields in the table itself. The cache holds raw node
 * pointers, so it must be cleared whenever a node is removed.
 */
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

// The display objects' Lua side: their properties, read and written through the metamethods of the
// node and root metatables.
namespace hxUiKit {

namespace {

enum class Property {
    None,
    X,
    Y,
    Rotation,
    XScale,
    YScale,
    Alpha,
    Width,
    Height,
    Visible,
    Text,
    CurrentFrame,
    TotalFrames,
    Name,
    Root
};

// Property names are short: the length picks the candidates before any bytes are compared.
Property PropertyOf(const char* key, std::size_t length)
{
    static constexpr std::pair<std::string_view, Property> kNames[] = {{"_x", Property::X},
                                                                       {"_y", Property::Y},
                                                                       {"_rotation", Property::Rotation},
                                                                       {"_xscale", Property::XScale},
                                                                       {"_yscale", Property::YScale},
                                                                       {"_alpha", Property::Alpha},
                                                                       {"_width", Property::Width},
                                                                       {"_height", Property::Height},
                                                                       {"_visible", Property::Visible},
                                                                       {"_text", Property::Text},
                                                                       {"_currentframe", Property::CurrentFrame},
                                                                       {"_totalframes", Property::TotalFrames},
                                                                       {"_name", Property::Name},
                                                                       {"_root", Property::Root}};
    // Most keys a script uses are methods or its own fields without an underscore, so they leave
    // before the name list is searched. The length test comes first because an empty key has no
    // first character to look at.
    if (length < 2 || key[0] != '_')
        return Property::None;
    const std::string_view name(key, length);
    for (const auto& [text, property] : kNames)
        if (text == name)
            return property;
    return Property::None;
}

// Gives the address of the field so that reading and writing share one mapping. Null means the
// property is not one of the plain double fields and the caller must handle it itself.
double* NumberProperty(Node& node, Property property)
{
    switch (property) {
    case Property::X: return &node.x;
    case Property::Y: return &node.y;
    case Property::Rotation: return &node.rotation;
    case Property::XScale: return &node.xScale;
    case Property::YScale: return &node.yScale;
    case Property::Alpha: return &node.alpha;
    default: return nullptr;
    }
}

bool PushProperty(lua_State* state, const Node& node, Property property)
{
    // The const_cast only lets the read share NumberProperty; nothing is written through the
    // pointer here.
    if (double* number = NumberProperty(const_cast<Node&>(node), property)) {
        lua_pushnumber(state, *number);
        return true;
    }
    switch (property) {
    case Property::Width: lua_pushnumber(state, node.width); return true;
    case Property::Height: lua_pushnumber(state, node.height); return true;
    case Property::CurrentFrame: lua_pushnumber(state, node.currentFrame); return true;
    case Property::TotalFrames: lua_pushnumber(state, node.totalFrames); return true;
    case Property::Visible: lua_pushboolean(state, node.visible); return true;
    case Property::Name: lua_pushlstring(state, node.name.data(), node.name.size()); return true;
    case Property::Text: lua_pushlstring(state, node.text.data(), node.text.size()); return true;
    // Pushes nothing for Root and None, so NodeIndex can go on to its other cases with the stack
    // unchanged.
    default: return false;
    }
}

// Nodes the metamethods found lately, by their table's address: a frame's script touches a few
// objects many times.
struct NodeCache {
    static constexpr std::size_t kSlots = 64;
    struct Slot {
        const void* table = nullptr;
        Node* node = nullptr;
    };
    Slot slots[kSlots];
    // Drops the low five address bits, which vary little between aligned allocations, then picks
    // one of 64 slots. Address 0x1240 gives 146 % 64 = 18, and 0x1A40 gives 210 % 64 = 18 as well;
    // the two share a slot, and the later one replaces the earlier.
    Slot& For(const void* table) { return slots[(reinterpret_cast<std::uintptr_t>(table) >> 5) % kSlots]; }
};

// The metamethods hold the node table and the cache as their upvalues, so no registry lookup is
// needed. Only live nodes are cached (their tables cannot be collected), and removing one clears it.
Node* UpvalueNode(lua_State* state, int index)
{
    auto* cache = static_cast<NodeCache*>(lua_touserdata(state, lua_upvalueindex(2)));
    const void* table = lua_topointer(state, index);
    NodeCache::Slot& slot = cache->For(table);
    // An unused slot has a null table, and lua_topointer gives null for values such as numbers, so
    // without the first test those would match an empty slot.
    if (table && table == slot.table)
        return slot.node;
    if (!lua_istable(state, index))
        return nullptr;
    lua_pushvalue(state, index);
    // The raw lookup replaces the pushed table with its node entry, or with nil for a table that
    // is no node; nil then reads as a null pointer.
    lua_rawget(state, lua_upvalueindex(1));
    auto* node = static_cast<Node*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    // A miss is not cached, so a table that becomes a node later is still found.
    if (node)
        slot = {table, node};
    return node;
}

int NodeIndex(lua_State* state)
{
    const Node* node = UpvalueNode(state, 1);
    // Tests the exact type because lua_tolstring converts a number key to a string in place, which
    // would change the key used by the library lookup below.
    if (node && lua_type(state, 2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* key = lua_tolstring(state, 2, &length);
        const Property property = PropertyOf(key, length);
        if (PushProperty(state, *node, property))
            return 1;
        if (property == Property::Root) {
            const Node* root = node;
            // Climbs from the node itself, so on the root this answers the root's own table.
            while (root->parent)
                root = root->parent;
            lua_rawgeti(state, LUA_REGISTRYINDEX, root->tableRef);
            return 1;
        }
        // Methods come after properties. A field the script stored under a method's name wins over
        // both, since Lua finds it in the table and does not call this function.
        if (lua_CFunction method = FindMethod(key)) {
            lua_pushcfunction(state, method);
            return 1;
        }
    }
    // The root is the script's environment: what it lacks comes from the library.
    if (node && !node->parent) {
        lua_pushvalue(state, 2);
        // The raw read answers nil for an unknown name and runs no metamethod of the globals
        // table.
        lua_rawget(state, LUA_GLOBALSINDEX);
        return 1;
    }
    return 0;
}

int NodeNewIndex(lua_State* state)
{
    Node* node = UpvalueNode(state, 1);
    std::size_t length = 0;
    const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tolstring(state, 2, &length) : nullptr;
    const Property property = node && key ? PropertyOf(key, length) : Property::None;
    if (property == Property::None) {
        // Stores the value in the node's table without calling this function again. It relies on
        // the stack holding exactly table, key and value. Properties are kept out of the table on
        // purpose: a raw field would hide the native one, as later reads would no longer reach
        // NodeIndex.
        lua_rawset(state, 1);
        return 0;
    }
    // A value that is not convertible to a number raises a Lua error before the assignment, so the
    // field keeps its old value.
    if (double* number = NumberProperty(*node, property)) {
        *number = luaL_checknumber(state, 3);
        return 0;
    }
    switch (property) {
    case Property::Visible: node->visible = lua_toboolean(state, 3) != 0; return 0;
    case Property::Text: GetView(state).SetString(state, *node, node->text, luaL_checkstring(state, 3)); return 0;
    case Property::Width: node->width = static_cast<float>(luaL_checknumber(state, 3)); return 0;
    case Property::Height: node->height = static_cast<float>(luaL_checknumber(state, 3)); return 0;
    // The frame counters, the name and _root arrive here: they can be read but not assigned.
    default: return luaL_error(state, "%s is read-only", key);
    }
}

// The node table and the cache must be on the top of the stack.
void NewMetatable(lua_State* state, const char* key, bool root)
{
    lua_newtable(state);
    // The same index twice picks two different values, because the first push shifts the stack:
    // first the node table, then the cache. That order makes them upvalues 1 and 2, as UpvalueNode
    // expects.
    lua_pushvalue(state, -3);
    lua_pushvalue(state, -3);
    lua_pushcclosure(state, NodeIndex, 2);
    lua_setfield(state, -2, "__index");
    lua_pushvalue(state, -3);
    lua_pushvalue(state, -3);
    lua_pushcclosure(state, NodeNewIndex, 2);
    lua_setfield(state, -2, "__newindex");
    // With this field set, getmetatable in a script answers the string and setmetatable raises an
    // error, so scripts cannot replace the handlers.
    lua_pushstring(state, root ? "locked root" : "locked");
    lua_setfield(state, -2, "__metatable");
    lua_setfield(state, LUA_REGISTRYINDEX, key);
}

} // namespace

// Empties every slot rather than one. A slot left behind would keep answering with the pointer of
// a removed node. Before the cache exists the registry gives nil and nothing happens.
void ClearNodeCache(lua_State* state)
{
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodeCache);
    if (auto* cache = static_cast<NodeCache*>(lua_touserdata(state, -1)))
        *cache = {};
    lua_pop(state, 1);
}

void OpenNodeMetatables(lua_State* state)
{
    lua_newtable(state);
    lua_newtable(state);
    // Weak keys let a node table be collected although it is listed here.
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodes);
    // Lua hands out raw memory, so placement new is needed to set the slots to null. They hold
    // plain pointers, so no __gc is needed to destroy them.
    new (lua_newuserdata(state, sizeof(NodeCache))) NodeCache;
    lua_pushvalue(state, -1);
    lua_setfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodeCache);
    NewMetatable(state, LuaKeys::kNodeMeta, false);
    NewMetatable(state, LuaKeys::kRootMeta, true);
    lua_pop(state, 2);
}

} // namespace hxUiKit
