/*
 * Runs a movie as a Lua script and drives its timeline. Start creates the root clip, then loads
 * and runs the source with the root's table as its environment. Advance turns elapsed time into
 * frame steps, which move clips on and run their frame actions and onEnterFrame functions. Script
 * work enters through Protected, which logs and counts errors and refuses entry once kMaxErrors is
 * reached. mNodes owns the nodes, mLive tells which pointers are still valid, and a registry table
 * leads from a Lua table back to its node. Gotos requested during actions wait until those actions
 * end.
 */
#include "platform/uikit/lua/LuaView.h"

#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/lua/LuaMovieDef.h"
#include "platform/uikit/lua/LuaSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace hxUiKit {

namespace {

// The view's own random seed: distinct per view, the same run to run.
std::uint32_t SeedOf(const std::string& url)
{
    std::uint32_t seed = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended, so the seed does not depend on
    // whether char is signed. The product wraps modulo 2^32.
    for (char c : url)
        seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return seed;
}

// Lua can only call a plain C function, so the std::function travels as the sandbox's context and
// is fetched back here.
int RunFunction(lua_State* state)
{
    (*static_cast<const std::function<void(lua_State*)>*>(Sandbox::GetContext(state)))(state);
    return 0;
}

} // namespace

// mSandbox's initialiser reads mpDef, so mpDef must stay declared before it in the class; def
// itself has been moved from by then.
LuaView::LuaView(std::shared_ptr<const LuaMovieDef> def, Imports* probe)
    : mpDef(std::move(def)), mpProbe(probe), mSandbox(SeedOf(mpDef->GetUrl()), mpDef->GetHandlers().clock)
{
}

LuaView::~LuaView()
{
    // A movie's sounds end with it, streamed ones too (the renderer holds those).
    for (const Ref<SoundChannel>& channel : mChannels)
        channel->Stop();
}

void LuaView::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintTo(mpDef->GetHandlers().log, format, args);
    va_end(args);
}

// Returns true when fn ran to its end, even if a CallScript inside it reported an error. fn is
// passed by address, which suffices because the call finishes before this returns.
bool LuaView::Protected(const char* what, const std::function<void(lua_State*)>& fn)
{
    if (!Scripted())
        return false;
    std::string error;
    if (mSandbox.Call(&RunFunction, const_cast<std::function<void(lua_State*)>*>(&fn), error))
        return true;
    ReportError(what, error.c_str());
    return false;
}

void LuaView::ReportError(const char* what, const char* message)
{
    ++mErrors;
    Print("Error: movie '%s' %s: %s\n", mpDef->GetUrl().c_str(), what, message);
    // Compared for equality so the notice appears once: further errors in the same entry can take
    // the count past the limit.
    if (mErrors == kMaxErrors)
        Print("Error: movie '%s' stops its scripts after %u errors\n", mpDef->GetUrl().c_str(), kMaxErrors);
}

// Takes the function and its arguments off the stack in either case; on success the results
// replace them, on failure nothing does.
bool LuaView::CallScript(lua_State* state, int arguments, int results, const char* what)
{
    if (lua_pcall(state, arguments, results, 0) == 0)
        return true;
    const char* message = lua_tostring(state, -1);
    // Reported before the pop, because message points into the string still on the stack. It is
    // null when the script raised something like a table.
    ReportError(what, message ? message : "error without a message");
    lua_pop(state, 1);
    return false;
}

bool LuaView::Start(bool enterFirstFrame)
{
    if (!mSandbox.IsOpen()) {
        ReportError("start", "no Lua state");
        return false;
    }
    bool ran = false;
    const bool entered = Protected("start", [&](lua_State* state) {
        lua_pushlightuserdata(state, this);
        lua_setfield(state, LUA_REGISTRYINDEX, LuaKeys::kView);
        OpenMovieApi(state);
        OpenSoundApi(state);
        mpRoot = NewNode(state, Node::Kind::Clip, nullptr, "_root");
        std::string error;
        if (!mSandbox.LoadText(mpDef->GetData().source, mpDef->GetUrl().c_str(), error)) {
            ReportError("load", error.c_str());
            return;
        }
        // The chunk is on the stack; giving it the root's table as environment makes the script's
        // globals fields of the root clip.
        lua_rawgeti(state, LUA_REGISTRYINDEX, mpRoot->tableRef);
        lua_setfenv(state, -2);
        ran = CallScript(state, 0, 0, "top level");
        if (ran && enterFirstFrame)
            EnterFrame(state, *mpRoot, 1);
    });
    // Both are needed: ran stays true when the top level succeeds but entering frame 1 then raises
    // an error out of the entry.
    return entered && ran;
}

Node* LuaView::NewNode(lua_State* state, Node::Kind kind, Node* parent, const char* name)
{
    const std::size_t nameBytes = std::strlen(name);
    // Memory for the name is reserved before the node exists, so a refusal, which does not return,
    // leaves no half-made object.
    if (!mSandbox.Reserve(nameBytes))
        RaiseMemoryError(state, nameBytes);
    mNodes.push_back(std::make_unique<Node>());
    Node* node = mNodes.back().get();
    mLive.insert(node);
    node->kind = kind;
    node->name = name;
    node->held = nameBytes;
    node->parent = parent;
    lua_newtable(state);
    lua_getfield(state, LUA_REGISTRYINDEX, parent ? LuaKeys::kNodeMeta : LuaKeys::kRootMeta);
    lua_setmetatable(state, -2);
    // This table is keyed by the node's Lua table and holds the Node pointer; FindNode looks nodes
    // up in it.
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodes);
    lua_pushvalue(state, -2);
    lua_pushlightuserdata(state, node);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    if (parent) {
        parent->children.push_back(node);
        lua_rawgeti(state, LUA_REGISTRYINDEX, parent->tableRef);
        lua_pushvalue(state, -2);
        lua_setfield(state, -2, name);
        lua_pop(state, 1);
    }
    // luaL_ref pops the table, so the stack ends as it began, and the reference keeps the table
    // from being collected.
    node->tableRef = luaL_ref(state, LUA_REGISTRYINDEX);
    return node;
}

void LuaView::RemoveNode(lua_State* state, Node* node)
{
    // The order matters: Forget empties mLive of the whole subtree, which the later erasures test
    // against, and the nodes are freed last because node->parent is still read. The node must have
    // a parent, so the root cannot be removed this way.
    Forget(state, *node);
    ClearNodeCache(state);
    std::erase_if(mPendingGotos, [this](const Goto& pending) { return !mLive.contains(pending.clip); });
    std::erase(node->parent->children, node);
    // One pass frees the object and all below it.
    std::erase_if(mNodes, [this](const std::unique_ptr<Node>& held) { return !mLive.contains(held.get()); });
}

void LuaView::Forget(lua_State* state, Node& node)
{
    for (Node* child : node.children)
        Forget(state, *child);
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodes);
    lua_rawgeti(state, LUA_REGISTRYINDEX, node.tableRef);
    // With its entry gone, a table the script still holds is no longer recognised: FindNode
    // returns null for it.
    lua_pushnil(state);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    luaL_unref(state, LUA_REGISTRYINDEX, node.tableRef);
    for (const auto& [frame, action] : node.frameActions)
        luaL_unref(state, LUA_REGISTRYINDEX, action);
    mSandbox.Release(node.held);
    mLive.erase(&node);
}

void LuaView::Hold(lua_State* state, Node& node, std::size_t bytes)
{
    if (!mSandbox.Reserve(bytes))
        RaiseMemoryError(state, bytes);
    // Must match what Reserve took, since Forget gives back node.held as a single amount.
    node.held += bytes;
}

void LuaView::RaiseMemoryError(lua_State* state, std::size_t bytes)
{
    // The message formats an int, so larger sizes are clamped. luaL_error does not return.
    luaL_error(state, "not enough memory for %d more bytes of display objects",
               static_cast<int>(std::min<std::size_t>(bytes, INT_MAX)));
}

void LuaView::SetString(lua_State* state, Node& node, std::string& target, const char* text)
{
    const std::size_t length = std::strlen(text);
    // Only the difference is charged: going from 3 to 8 bytes holds 5 more, going back releases 5.
    // Hold comes before the assignment, so a refusal leaves the old text and count intact.
    if (length > target.size()) {
        Hold(state, node, length - target.size());
    } else {
        mSandbox.Release(target.size() - length);
        node.held -= target.size() - length;
    }
    target = text;
}

bool LuaView::MayTrace()
{
    const std::uint32_t line = mSandbox.CountLogLine();
    if (line == Sandbox::kLogLineLimit + 1)
        Print("trace: more than %u lines in one call from the game; the rest are suppressed\n", Sandbox::kLogLineLimit);
    return line <= Sandbox::kLogLineLimit;
}

Node* LuaView::FindNode(lua_State* state, int index) const
{
    if (!lua_istable(state, index))
        return nullptr;
    // The pushes below would shift a relative index, so it is made absolute: -1 with 5 values on
    // the stack becomes 5.
    const int absolute = index < 0 ? lua_gettop(state) + index + 1 : index;
    lua_getfield(state, LUA_REGISTRYINDEX, LuaKeys::kNodes);
    lua_pushvalue(state, absolute);
    lua_rawget(state, -2);
    auto* node = static_cast<Node*>(lua_touserdata(state, -1));
    lua_pop(state, 2);
    return node;
}

// Null when the path leads nowhere, names something other than a display object, or the entry is
// refused or fails. The pointer stays owned by mNodes and lasts until RemoveNode.
Node* LuaView::NodeAt(const char* path)
{
    Node* node = nullptr;
    Protected("path", [&](lua_State* state) {
        if (PushPath(state, path)) {
            node = FindNode(state, -1);
            lua_pop(state, 1);
        }
    });
    return node;
}

std::uint32_t LuaView::GetCurrentFrame() const { return mpRoot ? mpRoot->currentFrame : 1; }

void LuaView::Advance(float seconds, std::uint32_t)
{
    std::erase_if(mChannels, [](const Ref<SoundChannel>& channel) { return !channel->IsPlaying(); });
    // A stopped view is frozen: no steps, and its clock does not run.
    if (!mPlaying || !Scripted() || !(seconds > 0.0f))
        return;
    mClock += seconds;
    mStepTime += seconds;
    const double interval = 1.0 / mFrameRate;
    std::uint32_t steps = 0;
    // At 30 frames a second, 0.05 s gives one step and carries about 0.017 s over; 0.2 s holds six
    // intervals, so four run and the rest is dropped. The small tolerance keeps rounding from
    // delaying a step that is due.
    while (mStepTime + 1e-9 >= interval && steps < kMaxStepsPerAdvance) {
        mStepTime -= interval;
        ++steps;
    }
    // Time beyond the cap is dropped rather than run later in a burst.
    if (steps == kMaxStepsPerAdvance && mStepTime >= interval)
        mStepTime = 0.0;
    for (std::uint32_t i = 0; i < steps && Scripted(); ++i)
        Step();
}

void LuaView::Step()
{
    Protected("frame", [&](lua_State* state) {
        // A snapshot: actions may add or remove objects.
        std::vector<Node*> clips;
        for (const auto& node : mNodes)
            if (node->kind == Node::Kind::Clip)
                clips.push_back(node.get());
        mNodeVisits += mNodes.size();
        std::vector<Node*> entered;
        for (Node* clip : clips) {
            if (!clip->playing || clip->totalFrames <= 1)
                continue;
            // Every playing clip moves before any action runs, so actions see all clips on their
            // new frames. After the last frame comes 1 again.
            clip->currentFrame = clip->currentFrame >= clip->totalFrames ? 1 : clip->currentFrame + 1;
            entered.push_back(clip);
        }
        mNodeVisits += clips.size();
        mInFrameActions = true;
        for (Node* clip : entered)
            if (IsLive(clip))
                RunFrameAction(state, *clip);
        for (Node* clip : clips) {
            if (!IsLive(clip))
                continue;
            lua_rawgeti(state, LUA_REGISTRYINDEX, clip->tableRef);
            lua_getfield(state, -1, "onEnterFrame");
            if (lua_isfunction(state, -1)) {
                // Puts the function beneath the clip's table, which becomes its only argument.
                lua_insert(state, -2);
                CallScript(state, 1, 0, "onEnterFrame");
            } else {
                lua_pop(state, 2);
            }
        }
        mInFrameActions = false;
        RunPendingGotos(state);
    });
}

// The pointer may already be freed, so only its address is compared and it is never dereferenced.
bool LuaView::IsLive(const Node* node)
{
    ++mNodeVisits;
    return mLive.contains(node);
}

void LuaView::RunFrameAction(lua_State* state, Node& clip)
{
    const auto action = clip.frameActions.find(clip.currentFrame);
    if (action == clip.frameActions.end())
        return;
    lua_rawgeti(state, LUA_REGISTRYINDEX, action->second);
    // The clip is not touched after this call, because its action may have removed it.
    CallScript(state, 0, 0, "frame action");
}

void LuaView::EnterFrame(lua_State* state, Node& clip, std::uint32_t frame)
{
    clip.currentFrame = frame;
    const bool outer = !mInFrameActions;
    mInFrameActions = true;
    RunFrameAction(state, clip);
    // Works on a copy, since actions may add or remove children. Only direct child clips are run,
    // each at its own current frame.
    for (Node* child : std::vector<Node*>(clip.children))
        if (IsLive(child) && child->kind == Node::Kind::Clip && frame == 1)
            RunFrameAction(state, *child);
    if (outer) {
        mInFrameActions = false;
        RunPendingGotos(state);
    }
}

// The frame is not checked here; GotoFrame checks its range before calling.
void LuaView::RequestGoto(Node& clip, std::uint32_t frame, bool play) { mPendingGotos.push_back({&clip, frame, play}); }

void LuaView::RunPendingGotos(lua_State* state)
{
    // Actions may ask for further gotos; a bounded number of rounds keeps two clips that send each
    // other around from looping for ever.
    for (int round = 0; round < 16 && !mPendingGotos.empty(); ++round) {
        std::deque<Goto> pending;
        // Requests made during this round land in the emptied member queue and wait for the next
        // round.
        pending.swap(mPendingGotos);
        mInFrameActions = true;
        for (const Goto& go : pending) {
            if (!IsLive(go.clip))
                continue;
            go.clip->playing = go.play;
            go.clip->currentFrame = go.frame;
            RunFrameAction(state, *go.clip);
        }
        mInFrameActions = false;
    }
    // Whatever is left after the last round is dropped, not carried into the next step.
    mPendingGotos.clear();
}

bool LuaView::GotoFrame(const char* path, std::uint32_t frame, bool play)
{
    Node* clip = NodeAt(path);
    if (!clip || clip->kind != Node::Kind::Clip || frame < 1 || frame > clip->totalFrames)
        return false;
    return Protected("goto", [&](lua_State* state) {
        RequestGoto(*clip, frame, play);
        // When the host calls this from within a running action, the goto stays queued and runs
        // once the actions are done.
        if (!mInFrameActions)
            RunPendingGotos(state);
    });
}

bool LuaView::GotoLabel(const char* path, const char* label, bool play)
{
    Node* clip = NodeAt(path);
    if (!clip || !label)
        return false;
    const auto found = clip->labels.find(label);
    // GotoFrame resolves the path again and checks the kind and the frame range, so a label beyond
    // the last frame is refused.
    return found != clip->labels.end() && GotoFrame(path, found->second, play);
}

} // namespace hxUiKit
