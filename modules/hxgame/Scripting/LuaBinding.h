#pragma once

#include "hxgame/Scripting/LuaManager.h"

#include <lua.hpp>

#include <cstdio>

namespace hxGame {

// The script type of game class T: a methods table published under the class name and a metatable of
// the same name. Object userdata hold the object pointer at their start.
template <class T>
struct LuaBinding {
    // Leaves the methods table and the metatable on the stack; returns the methods table's index.
    static int Register()
    {
        lua_State* state = LuaManager::GetInstance().GetState();
        if (state == nullptr || !lua_checkstack(state, 4))
            return 0;
        lua_newtable(state);
        const int methods = lua_gettop(state);
        luaL_newmetatable(state, T::sClassName);
        const int metatable = lua_gettop(state);
        lua_pushvalue(state, methods);
        lua_setglobal(state, T::sClassName);
        lua_pushvalue(state, methods);
        lua_setfield(state, metatable, "__metatable");
        lua_pushvalue(state, methods);
        lua_setfield(state, metatable, "__index");
        lua_pushcfunction(state, &ToString);
        lua_setfield(state, metatable, "__tostring");
        return methods;
    }

    // Game classes add no methods of their own.
    static void AddMethods(int) {}

    static int ToString(lua_State* state)
    {
        // Raises a script error for anything but a userdata of this class big enough for the pointer.
        void* block = luaL_checkudata(state, 1, T::sClassName);
        luaL_argcheck(state, lua_objlen(state, 1) >= sizeof(T*), 1, "object userdata too small");
        char pointer[32];
        std::snprintf(pointer, sizeof(pointer), "%p", *static_cast<void**>(block));
        lua_pushfstring(state, "%s (%s)", T::sClassName, pointer);
        return 1;
    }
};

} // namespace hxGame
