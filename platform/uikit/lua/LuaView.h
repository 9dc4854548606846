#pragma once

#include "platform/uikit/kit/Kit.h"
#include "platform/uikit/lua/Node.h"
#include "platform/uikit/lua/Sandbox.h"

#include <deque>
#include <functional>
#include <unordered_set>

namespace hxUiKit {

class LuaMovieDef;

// A movie view over its own sandboxed Lua state running the movie's source. The root clip's table
// is the script's environment, over a library table with the movie API.
class LuaView final : public View {
public:
    static constexpr std::uint32_t kMaxStepsPerAdvance = 4;
    static constexpr std::uint32_t kMaxErrors = 16;
    // What an entry of a label, frame action or import list costs the host beside its text, roughly.
    static constexpr std::size_t kEntryBytes = 64;

    // A probe runs the top level only to learn the stage and imports; its call-outs are dropped.
    struct Imports {
        std::vector<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>> list; // url, size (0 = own)
    };

    LuaView(std::shared_ptr<const LuaMovieDef> def, Imports* probe);
    ~LuaView() override;

    // Runs the top level and, when asked, enters frame 1; false when the script failed.
    bool Start(bool enterFirstFrame);

    void Advance(float seconds, std::uint32_t catchUp) override;
    void Display() override;
    void SetPlaying(bool playing) override { mPlaying = playing; }
    bool IsPlaying() const override { return mPlaying; }
    std::uint32_t GetCurrentFrame() const override;
    void SetViewport(std::int32_t bufferWidth, std::int32_t bufferHeight, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height) override;
    void SetScaleMode(ScaleMode mode) override { mScaleMode = mode; }
    void SetAlignment(std::int32_t alignment) override { mAlignment = alignment; }
    void SetBackgroundAlpha(float alpha) override { mBackgroundAlpha = alpha; }
    bool HandleEvent(const InputEvent& event) override;
    bool Invoke(const char* path, const Value* arguments, std::uint32_t count, Value* result) override;
    bool GetVariable(const char* path, Value* out) override;
    bool SetVariable(const char* path, const Value& value, std::int32_t setType) override;
    bool GetArrayElements(const char* path, std::uint32_t index, Value* out, std::uint32_t count) override;
    bool SetArrayElements(const char* path, std::uint32_t index, const Value* values, std::uint32_t count) override;
    bool GetDisplayInfo(const char* path, DisplayInfo* out) override;
    bool SetDisplayInfo(const char* path, const DisplayInfo& info) override;
    bool GotoFrame(const char* path, std::uint32_t frame, bool play) override;
    bool GotoLabel(const char* path, const char* label, bool play) override;
    void SetExternalInterfaceReturnValue(const Value& value) override { mReturnValue = value; }

    std::uint32_t GetErrorCount() const { return mErrors; }
    const Node& GetRoot() const { return *mpRoot; }
    std::uint32_t GetStageWidth() const { return mStageWidth; }
    std::uint32_t GetStageHeight() const { return mStageHeight; }

    // For the script API (LuaApi.cpp), which runs inside the view's protected entries.
    const LuaMovieDef& GetDef() const { return *mpDef; }
    Imports* GetProbe() const { return mpProbe; }
    Node* FindNode(lua_State* state, int index) const;
    Node* NewNode(lua_State* state, Node::Kind kind, Node* parent, const char* name);
    void RemoveNode(lua_State* state, Node* node);
    // Gotos asked for by actions run after the actions; others at once.
    void RequestGoto(Node& clip, std::uint32_t frame, bool play);
    bool IsInFrameActions() const { return mInFrameActions; }
    void RunPendingGotos(lua_State* state);
    void SetStage(std::uint32_t width, std::uint32_t height, float fps);
    double GetClock() const { return mClock; }
    bool CallScript(lua_State* state, int arguments, int results, const char* what);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The answer of the host to ExternalInterface.call, pushed; nil for a probe.
    void CallOut(lua_State* state, const char* method, int first, int count);
    Transform GetWorldTransform(const Node& node) const;
    // The view keeps a channel it started until it ends, so a sound the script lets go still plays.
    void KeepChannel(SoundChannel* channel) { mChannels.emplace_back(channel); }
    std::size_t GetNodeCount() const;
    // What display objects keep for the script (names, texts, fonts, labels, frame actions; a probe's
    // imports on its root) counts against the sandbox's memory. Hold raises a memory error, keeping
    // nothing, when the bytes do not fit; a removed object gives back what it held.
    void Hold(lua_State* state, Node& node, std::size_t bytes);
    // Sets one of the node's strings, holding its bytes.
    void SetString(lua_State* state, Node& node, std::string& target, const char* text);
    // False once the script has traced its lines for this entry; the first line refused says so.
    bool MayTrace();
    // Nodes the timeline walks have looked at since the view began: their work, machine aside.
    std::uint64_t GetNodeVisits() const { return mNodeVisits; }

private:
    // Runs fn inside a protected entry; a failure is logged and counted.
    bool Protected(const char* what, const std::function<void(lua_State*)>& fn);
    void ReportError(const char* what, const char* message);
    bool Scripted() const { return mSandbox.IsOpen() && mErrors < kMaxErrors; }
    bool IsLive(const Node* node);
    // Takes the node and all below it from the script, the live set and the memory count; the caller
    // frees them.
    void Forget(lua_State* state, Node& node);
    static void RaiseMemoryError(lua_State* state, std::size_t bytes);
    void Step();
    void EnterFrame(lua_State* state, Node& clip, std::uint32_t frame);
    void RunFrameAction(lua_State* state, Node& clip);
    Node* NodeAt(const char* path);
    Transform StageToViewport() const;
    void Draw(const Node& node, const Transform& parent, float parentAlpha);
    bool CallRootHandler(const char* name, std::initializer_list<double> numbers);

    std::shared_ptr<const LuaMovieDef> mpDef;
    std::vector<Ref<SoundChannel>> mChannels; // after the Lua state goes, the sounds stop
    Imports* mpProbe;
    Sandbox mSandbox;
    std::vector<std::unique_ptr<Node>> mNodes; // creation order
    std::unordered_set<const Node*> mLive;     // the same nodes, found in one look
    std::uint64_t mNodeVisits = 0;
    Node* mpRoot = nullptr;
    struct Goto {
        Node* clip;
        std::uint32_t frame;
        bool play;
    };
    std::deque<Goto> mPendingGotos;
    bool mInFrameActions = false;

    std::uint32_t mStageWidth = 1280, mStageHeight = 720;
    float mFrameRate = 30.0f;
    bool mPlaying = true;
    double mClock = 0.0;    // seconds kept while playing (getTimer)
    double mStepTime = 0.0; // time not yet stepped
    std::uint32_t mErrors = 0;
    Value mReturnValue;
    ScaleMode mScaleMode = ScaleMode::NoScale;
    std::int32_t mAlignment = 5;
    float mBackgroundAlpha = 1.0f;
    std::int32_t mViewportX = 0, mViewportY = 0, mViewportWidth = 1280, mViewportHeight = 720;
};

} // namespace hxUiKit
