/*
 * Gives scripts a playSound function and channel objects to control what it starts. PlaySound
 * finds or opens the sound, starts it on the renderer and stores the resulting channel in a
 * userdata slot. The channel methods go through CheckChannel to reach that slot, and
 * ChannelCollect releases the reference when Lua collects the userdata. A slot is null until
 * playback has started and again after collection.
 */
#include "platform/uikit/lua/LuaMovieDef.h"
#include "platform/uikit/lua/LuaSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <cstring>
#include <string_view>

namespace hxUiKit {

namespace {

constexpr const char* kChannelMeta = "hxUiKit.channel";

// A script's channel is a userdata holding one reference on the renderer's channel.
SoundChannel* CheckChannel(lua_State* state)
{
    auto** slot = static_cast<SoundChannel**>(luaL_checkudata(state, 1, kChannelMeta));
    // luaL_checkudata has already rejected values of other types; an empty slot raises a Lua error
    // too, so the callers can use the result without a test.
    if (!*slot)
        luaL_argerror(state, 1, "a released channel");
    return *slot;
}

int ChannelStop(lua_State* state)
{
    CheckChannel(state)->Stop();
    return 0;
}

int ChannelPause(lua_State* state)
{
    // pause() with no argument pauses, and pause(false) resumes. An explicit nil counts as false
    // and resumes, unlike in position, where nil means no argument.
    CheckChannel(state)->Pause(lua_isnone(state, 2) || lua_toboolean(state, 2) != 0);
    return 0;
}

// position() answers the seconds played; position(s) moves there.
int ChannelPosition(lua_State* state)
{
    SoundChannel* channel = CheckChannel(state);
    if (lua_isnoneornil(state, 2)) {
        lua_pushnumber(state, channel->GetPosition());
        return 1;
    }
    channel->SetPosition(static_cast<float>(luaL_checknumber(state, 2)));
    return 0;
}

int ChannelCollect(lua_State* state)
{
    auto** slot = static_cast<SoundChannel**>(lua_touserdata(state, 1));
    // The slot may still be empty if playSound gave up before a channel existed. Clearing it after
    // the release keeps a second call from releasing twice.
    if (slot && *slot) {
        (*slot)->Release();
        *slot = nullptr;
    }
    return 0;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    // The size test must come first, or the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool BoolField(lua_State* state, int table, const char* name)
{
    // A missing options argument is not a table, so both options default to false.
    if (!lua_istable(state, table))
        return false;
    lua_getfield(state, table, name);
    const bool value = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return value;
}

// playSound(name, {loop, stream}): a sound the movie carries, else a ".sfx" or ".mus" file
// (".mus", or stream, plays it as music). Answers a channel, or nil when nothing plays.
int PlaySound(lua_State* state)
{
    const std::string_view name = luaL_checkstring(state, 1);
    LuaView& view = GetView(state);
    SoundData* data = view.GetDef().FindSound(std::string(name));
    // Checked before the renderer, so a wrong name raises an error even in the probe or without
    // sound output.
    if (!data && !EndsWith(name, ".sfx") && !EndsWith(name, ".mus"))
        return luaL_argerror(state, 1, "a sound of the movie, or a .sfx or .mus file");
    SoundRenderer* renderer = view.GetDef().GetHandlers().audio.renderer.Get();
    // The probe only runs the script to learn about the movie, so it makes no sound; the script
    // gets nil.
    if (!renderer || view.GetProbe())
        return 0;
    const bool loop = BoolField(state, 2, "loop"), stream = BoolField(state, 2, "stream");
    // The userdata comes first: nothing that may raise a Lua error runs while a reference is held here.
    auto** slot = static_cast<SoundChannel**>(lua_newuserdata(state, sizeof(SoundChannel*)));
    *slot = nullptr;
    luaL_getmetatable(state, kChannelMeta);
    lua_setmetatable(state, -2);
    Ref<SoundSample> sample;
    // The name came from luaL_checkstring and stays on the stack as argument 1, so its data is
    // null-terminated and valid for the whole call.
    if (data)
        sample = Ref<SoundSample>::Adopt(renderer->CreateSampleFromData(data));
    else
        sample = Ref<SoundSample>::Adopt(renderer->CreateSampleFromFile(name.data(), stream || EndsWith(name, ".mus")));
    SoundChannel* channel = sample ? renderer->PlaySample(sample.Get(), false) : nullptr;
    if (!channel) {
        view.Print("Warning: movie '%s' could not play the sound '%.*s'\n", view.GetDef().GetUrl().c_str(),
                   static_cast<int>(name.size()), name.data());
        // The unused userdata is left for the collector, which finds an empty slot in it.
        return 0;
    }
    if (loop)
        channel->Loop(-1, 0.0f, 0.0f);
    *slot = channel;
    view.KeepChannel(channel);
    return 1;
}

} // namespace

void OpenSoundApi(lua_State* state)
{
    luaL_newmetatable(state, kChannelMeta);
    lua_newtable(state);
    const luaL_Reg methods[] = {{"stop", ChannelStop}, {"pause", ChannelPause}, {"position", ChannelPosition}};
    for (const luaL_Reg& method : methods) {
        lua_pushcfunction(state, method.func);
        lua_setfield(state, -2, method.name);
    }
    // The method table becomes __index, so channel:stop() finds its function there.
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, ChannelCollect);
    lua_setfield(state, -2, "__gc");
    lua_pushliteral(state, "locked");
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 1);
    lua_pushcfunction(state, PlaySound);
    lua_setglobal(state, "playSound");
}

} // namespace hxUiKit
