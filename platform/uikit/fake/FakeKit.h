#pragma once

#include "platform/uikit/kit/Kit.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hxUiKit {

class FakeKit;

// A movie as the fake kit knows it: its name and a stage of 1280 x 720 with the frames a test gives.
class FakeMovieDef final : public MovieDef {
public:
    FakeMovieDef(FakeKit& kit, std::string name, std::uint32_t frames)
        : mKit(kit), mName(std::move(name)), mFrames(frames)
    {
    }
    ~FakeMovieDef() override;
    float GetWidth() const override { return 1280.0f; }
    float GetHeight() const override { return 720.0f; }
    std::uint32_t GetFrameCount() const override { return mFrames; }
    std::unique_ptr<View> CreateView(bool initFirstFrame) override;
    const std::string& GetName() const { return mName; }

private:
    FakeKit& mKit;
    std::string mName;
    std::uint32_t mFrames;
};

// A playing movie of the fake kit: keeps the variables, display information and frames the host
// sets, and records every call in its kit's list.
class FakeView final : public View {
public:
    FakeView(FakeKit& kit, const FakeMovieDef& def);
    ~FakeView() override;
    void Advance(float seconds, std::uint32_t catchUp) override;
    void Display() override;
    void SetPlaying(bool playing) override;
    bool IsPlaying() const override { return mPlaying; }
    std::uint32_t GetCurrentFrame() const override { return mFrame; }
    void SetViewport(std::int32_t bufferWidth, std::int32_t bufferHeight, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height) override;
    void SetScaleMode(ScaleMode mode) override;
    void SetAlignment(std::int32_t alignment) override;
    void SetBackgroundAlpha(float) override {}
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
    void SetExternalInterfaceReturnValue(const Value& value) override { mReturn = value; }

    const std::string& GetName() const { return mName; }
    const Value& GetReturnValue() const { return mReturn; }

private:
    std::string Key(const char* path) const;

    FakeKit& mKit;
    std::string mName;
    std::uint32_t mFrames;
    std::uint32_t mFrame = 1;
    bool mPlaying = true;
    std::map<std::string, Value> mVariables;
    std::map<std::string, DisplayInfo> mDisplay;
    Value mReturn;
};

// Stands in for the movie kit in tests: loads any movie by name (unless told it is missing), plays
// nothing and records every call as one line of text ("Load loading_01.ffx", "Invoke loading_01.ffx
// SetLoadingText ...", "Advance loading_01.ffx 0.016667"), so a test can check what the host asked.
// Tests answer invokes through an answerer and make movies call the host through CallOut.
class FakeKit final : public Kit {
public:
    using Answerer = std::function<bool(FakeView& view, const char* path, const Value* arguments, std::uint32_t count,
                                        Value* result)>;

    void SetLog(Log* log) override { mpLog = log; }
    void SetExternalInterface(ExternalInterface* handler) override { mpExternal = handler; }
    void SetFileOpener(FileOpener*) override {}
    void SetImageCreator(ImageCreator*) override {}
    void SetImageLoader(ImageLoader*) override {}
    void SetCanvas(Canvas*) override {}
    void SetAudioState(const AudioState& state) override { mAudio = state; }
    const AudioState& GetAudioState() const { return mAudio; }
    std::shared_ptr<MovieDef> CreateMovie(const char* url, std::uint32_t flags) override;

    // The movie's call to the host, answered as the host answers; false when no such movie plays.
    bool CallOut(const char* movieName, const char* method, const std::vector<Value>& arguments = {},
                 Value* answer = nullptr);
    void SetMissing(const std::string& name) { mMissing.insert(name); }
    void SetFrameCount(const std::string& name, std::uint32_t frames) { mFrameCounts[name] = frames; }
    // Invokes are answered true with an undefined result unless an answerer says otherwise.
    void SetAnswerer(Answerer answerer) { mAnswerer = std::move(answerer); }

    const std::vector<std::string>& GetCalls() const { return mCalls; }
    bool WasCalled(const std::string& line) const;
    // Recorded lines that begin with the prefix.
    std::size_t CountCalls(const std::string& prefix) const;
    void ClearCalls() { mCalls.clear(); }
    std::size_t GetLoadedCount() const { return mDefs.size(); }
    std::size_t GetPlayingCount() const { return mViews.size(); }

private:
    friend class FakeMovieDef;
    friend class FakeView;
    void Record(std::string line) { mCalls.push_back(std::move(line)); }

    Log* mpLog = nullptr;
    ExternalInterface* mpExternal = nullptr;
    std::set<std::string> mMissing;
    std::map<std::string, std::uint32_t> mFrameCounts;
    AudioState mAudio;
    std::vector<const FakeMovieDef*> mDefs;
    std::vector<FakeView*> mViews;
    std::vector<std::string> mCalls;
    Answerer mAnswerer;
};

// A value as one word of a recorded line: undefined, null, true, 3.5, "text", or the object's path.
std::string Describe(const Value& value);

} // namespace hxUiKit
