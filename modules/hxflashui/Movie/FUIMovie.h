#pragma once

#include "hxflashui/Movie/FUIDisplayObject.h"
#include "hxflashui/Movie/FUIMovieRect.h"
#include "platform/uikit/kit/Kit.h"

#include <memory>
#include <vector>

class FUIViewport;

namespace hxFlashUI {

class FUIMovieDef;
class FUIPlayer;
struct FUIInputEvent;

// Something that moves a movie's cursor each frame; the movie owns it.
class FUICursorController {
public:
    virtual ~FUICursorController() = default;
    virtual void Update(float seconds) = 0;
};

// One playing instance of a movie definition around one kit view. Hidden and stopped until the
// player attaches it to a viewport.
class FUIMovie {
public:
    FUIMovie(FUIPlayer& player, FUIMovieDef& def, std::unique_ptr<hxUiKit::View> view, const FUIMovieRect& rect,
             bool showAll, float stageWidth, float stageHeight);
    virtual ~FUIMovie() = default;

    virtual void SetId(std::uint32_t id) { mId = id; }
    virtual std::uint32_t GetId() const { return mId; }
    virtual void Advance(float seconds, std::uint32_t catchUp);
    virtual void Display();
    virtual void Play();
    virtual void Pause();
    virtual std::int32_t IsPlaying() const { return mPaused ? 0 : 1; }
    virtual std::int32_t IsFinished() const;
    virtual void SetBackgroundAlpha(float alpha);
    virtual void SetVisible(std::int32_t visible) { mpRoot->SetVisible(visible); }
    virtual std::int32_t GetVisible() { return mpRoot->GetVisible(); }
    virtual std::int32_t GotoAndPlayFrame(std::uint32_t frame) { return mpRoot->GotoAndPlayFrame(frame); }
    virtual std::int32_t GotoAndPlayLabel(const char* label) { return mpRoot->GotoAndPlayLabel(label); }
    virtual std::int32_t GotoAndStopFrame(std::uint32_t frame) { return mpRoot->GotoAndStopFrame(frame); }
    virtual std::int32_t GotoAndStopLabel(const char* label) { return mpRoot->GotoAndStopLabel(label); }
    virtual std::int32_t HandleEvent(const FUIInputEvent* event, const void* argument, std::uint32_t movieId);
    virtual void SetRectangle(const FUIMovieRect* rect);
    virtual void GetRectangle(FUIMovieRect* out) const { *out = mRect; }
    virtual FUIDisplayObject* GetRoot() const { return mpRoot; }
    virtual FUIDisplayObject* GetObject(const char* path);
    // A second controller is refused while one is set.
    virtual void SetCursorController(FUICursorController* controller);
    virtual FUICursorController* GetCursorController() const { return mpCursor.get(); }
    virtual void SetViewport(FUIViewport* viewport) { mpViewport = viewport; }
    virtual FUIViewport* GetViewport() const { return mpViewport; }

    // Lets go of the objects, the controller and the view's play, and gives the definition its
    // instance back; the view itself goes with the movie.
    void Release();
    hxUiKit::View& GetView() const { return *mpView; }
    bool IsHidden() const { return mHidden; }

private:
    void ApplyViewport();

    FUIPlayer& mPlayer;
    std::unique_ptr<hxUiKit::View> mpView;
    std::vector<std::unique_ptr<FUIDisplayObject>> mObjects;
    FUIDisplayObject* mpRoot = nullptr;
    std::unique_ptr<FUICursorController> mpCursor;
    FUIMovieRect mRect;
    FUIMovieDef* mpDef;
    float mStageWidth, mStageHeight;
    bool mPaused = false;
    bool mHidden = true;
    std::uint32_t mId = 0;
    FUIViewport* mpViewport = nullptr;
};

// A loaded movie file from which instances are made.
class FUIMovieDef {
public:
    FUIMovieDef() = default;
    virtual ~FUIMovieDef() { ReleaseKitDef(); }

    // Loads through the kit, then lets go of the containers opened for the load.
    void Load(const char* fileName, hxUiKit::Kit& kit, std::uint32_t flags, class FUIContainerRegistry& registry);
    // Null when the file did not load.
    virtual FUIMovie* CreateInstance(FUIPlayer& player, const FUIMovieRect& rect, bool firstFrame, bool showAll);
    void ReleaseKitDef() { mpKitDef.reset(); }
    bool IsLoaded() const { return mpKitDef != nullptr; }
    std::uint32_t GetInstanceCount() const { return mInstanceCount; }
    void LowerInstanceCount() { --mInstanceCount; }
    const char* GetFileName() const { return mFileName; }
    std::uint32_t GetFrameCount() const { return mpKitDef ? mpKitDef->GetFrameCount() : 0; }

private:
    std::shared_ptr<hxUiKit::MovieDef> mpKitDef;
    std::uint32_t mInstanceCount = 0;
    char mFileName[256] = {};
};

} // namespace hxFlashUI
