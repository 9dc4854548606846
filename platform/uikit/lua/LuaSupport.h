#pragma once

#include "platform/uikit/kit/Kit.h"

#include <lua.hpp>

namespace hxUiKit {

class LuaView;
struct Node;

// Registry keys of the things every Lua movie state holds.
namespace LuaKeys {
inline const char* const kView = "hxUiKit.view";
inline const char* const kNodes = "hxUiKit.nodes"; // weak table: node table -> node
inline const char* const kNull = "hxUiKit.null";
inline const char* const kArrayMeta = "hxUiKit.array";
inline const char* const kNodeMeta = "hxUiKit.node";
inline const char* const kRootMeta = "hxUiKit.root";
inline const char* const kNodeCache = "hxUiKit.nodeCache";
} // namespace LuaKeys

LuaView& GetView(lua_State* state);

// Pushes the value at a dotted path from the root ("_root" first is optional); false, with nothing
// pushed, when a step is missing or not a table. Runs no script code but metamethods.
bool PushPath(lua_State* state, const char* path);
// Pushes the table that holds the path's last member and returns that member's name; null when the
// holder is missing.
const char* PushHolder(lua_State* state, const char* path, char (&scratch)[256]);

void PushValue(lua_State* state, const Value& value);
Value ToValue(lua_State* state, int index);

// Registers the movie API in the globals and the node metatables.
void OpenMovieApi(lua_State* state);
// The registry's node table, the node and root metatables and their cache.
void OpenNodeMetatables(lua_State* state);
// The display-object method of that name, or null.
lua_CFunction FindMethod(const char* name);
// Forgets the nodes the metamethods found lately; called when a node is removed.
void ClearNodeCache(lua_State* state);
// Registers playSound and the channel metatable.
void OpenSoundApi(lua_State* state);

} // namespace hxUiKit
