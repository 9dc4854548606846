/*
 * Loads movie definitions and runs the instances made from them. A definition creates a view, and
 * the movie wrapped around it sets up the viewport, starts stopped with a transparent background
 * and keeps a root object ready. From then on the movie passes time, drawing and input to its
 * view, and hands out objects it owns by path. Release drops those objects and detaches the movie
 * from its definition.
 */
#include "hxflashui/Movie/FUIMovie.h"

#include "hxcore/Application.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Player/FUIInputEvent.h"
#include "hxflashui/Player/FUIPlayer.h"

#include <algorithm>
#include <cstdio>

namespace hxFlashUI {

namespace {

void Clamp(FUIMovieRect& rect)
{
    // A width of -5 becomes 0 and 5000 becomes 4096; the alignment is left alone.
    for (std::int32_t* value : {&rect.viewportWidth, &rect.viewportHeight, &rect.contentWidth, &rect.contentHeight})
        *value = std::clamp(*value, 0, 4096);
}

} // namespace

void FUIMovieDef::Load(const char* fileName, hxUiKit::Kit& kit, std::uint32_t flags, FUIContainerRegistry& registry)
{
    // The new definition is made before the old one is let go. If this gives null, CreateInstance
    // returns null as well.
    std::shared_ptr<hxUiKit::MovieDef> loaded = kit.CreateMovie(fileName, flags);
    ReleaseKitDef();
    mpKitDef = std::move(loaded);
    // The containers are needed only while the definition loads. Images already handed out
    // survive, because they are shared pointers.
    registry.Clear();
    mInstanceCount = 0;
    std::snprintf(mFileName, sizeof(mFileName), "%s", fileName);
}

FUIMovie* FUIMovieDef::CreateInstance(FUIPlayer& player, const FUIMovieRect& rect, bool firstFrame, bool showAll)
{
    if (!mpKitDef)
        return nullptr;
    std::unique_ptr<hxUiKit::View> view;
    {
        FUIPlayer::CallScope scope(player);
        // The scope covers only this call; the movie's constructor opens its own.
        view = mpKitDef->CreateView(firstFrame);
    }
    auto* movie =
        new FUIMovie(player, *this, std::move(view), rect, showAll, mpKitDef->GetWidth(), mpKitDef->GetHeight());
    // Balanced by LowerInstanceCount in FUIMovie::Release.
    ++mInstanceCount;
    return movie;
}

FUIMovie::FUIMovie(FUIPlayer& player, FUIMovieDef& def, std::unique_ptr<hxUiKit::View> view, const FUIMovieRect& rect,
                   bool showAll, float stageWidth, float stageHeight)
    : mPlayer(player),
      mpView(std::move(view)),
      mRect(rect),
      mpDef(&def),
      mStageWidth(stageWidth),
      mStageHeight(stageHeight)
{
    FUIPlayer::CallScope scope(mPlayer);
    mpView->SetScaleMode(showAll ? hxUiKit::ScaleMode::ShowAll : hxUiKit::ScaleMode::NoScale);
    mpView->SetAlignment(mRect.alignment);
    // Must come before the viewport and the mouse position below, which both use the limited
    // sizes.
    Clamp(mRect);
    ApplyViewport();
    mpView->Advance(0.0f, 0);
    mpView->SetPlaying(false);
    mpView->SetBackgroundAlpha(0.0f);
    hxUiKit::InputEvent move;
    move.type = hxUiKit::InputEvent::eMouseMove;
    // Starts the mouse in the middle of the viewport: 640, 360 for 1280 by 720.
    move.x = static_cast<float>(mRect.viewportWidth / 2);
    move.y = static_cast<float>(mRect.viewportHeight / 2);
    mpView->HandleEvent(move);
    FUIDisplayObject* root = GetObject("_root");
    mpRoot = root;
    if (!mpRoot) {
        // A view always has a root; keep an object bound to it so callers never see null.
        mObjects.push_back(std::make_unique<FUIDisplayObject>(mPlayer, *mpView));
        mObjects.back()->Bind("_root");
        mpRoot = mObjects.back().get();
    }
    // GetObject has already set this on a root it found; the fallback object still needs it.
    mpRoot->SetReferenceSize(mStageWidth, mStageHeight);
}

void FUIMovie::ApplyViewport()
{
    // The view covers its whole buffer, with no offset.
    mpView->SetViewport(mRect.viewportWidth, mRect.viewportHeight, 0, 0, mRect.viewportWidth, mRect.viewportHeight);
}

void FUIMovie::Advance(float seconds, std::uint32_t catchUp)
{
    // The cursor moves before the view steps and stands still while paused. The view is advanced
    // in either case.
    if (mpCursor && !mPaused)
        mpCursor->Update(seconds);
    FUIPlayer::CallScope scope(mPlayer);
    mpView->Advance(seconds, catchUp);
}

void FUIMovie::Display()
{
    if (!mHidden)
        mpView->Display();
}

void FUIMovie::Play()
{
    // Also shows a hidden movie, whereas Pause leaves visibility unchanged.
    mPaused = false;
    mHidden = false;
    mpView->SetPlaying(true);
}

void FUIMovie::Pause()
{
    mPaused = true;
    mpView->SetPlaying(false);
}

std::int32_t FUIMovie::IsFinished() const
{
    // A released movie has no definition and counts as finished. Otherwise the last frame is
    // enough: frame 30 of 30 gives 1.
    return !mpDef || mpView->GetCurrentFrame() >= mpDef->GetFrameCount() ? 1 : 0;
}

void FUIMovie::SetBackgroundAlpha(float alpha) { mpView->SetBackgroundAlpha(alpha); }

std::int32_t FUIMovie::HandleEvent(const FUIInputEvent* event, const void* argument, std::uint32_t)
{
    hxUiKit::InputEvent converted;
    // An event that cannot be converted is reported as not handled and never reaches the view.
    if (!ConvertInputEvent(event, argument, converted))
        return 0;
    FUIPlayer::CallScope scope(mPlayer);
    return mpView->HandleEvent(converted) ? 1 : 0;
}

void FUIMovie::SetRectangle(const FUIMovieRect* rect)
{
    mRect = *rect;
    Clamp(mRect);
    ApplyViewport();
}

FUIDisplayObject* FUIMovie::GetObject(const char* path)
{
    // The same path gives the same object until Release.
    for (const auto& object : mObjects)
        if (std::string_view(object->GetPath()) == path)
            return object.get();
    auto object = std::make_unique<FUIDisplayObject>(mPlayer, *mpView);
    // A failed lookup is not cached, so a later call tries again.
    if (!object->Bind(path))
        return nullptr;
    object->SetReferenceSize(mStageWidth, mStageHeight);
    mObjects.push_back(std::move(object));
    return mObjects.back().get();
}

void FUIMovie::SetCursorController(FUICursorController* controller)
{
    // The movie owns the controller it is given. A second one is deleted on the spot, so the
    // caller must not use it afterwards; passing null removes the current one.
    if (mpCursor && controller) {
        hxCore::Print("Cursor Controller already setup..\n");
        delete controller;
        return;
    }
    mpCursor.reset(controller);
}

void FUIMovie::Release()
{
    mpCursor.reset();
    mObjects.clear();
    // The root lives in mObjects, so its pointer is dropped with the list.
    mpRoot = nullptr;
    mpView->SetPlaying(false);
    mHidden = true;
    // Clearing mpDef afterwards keeps a second Release from lowering the count twice.
    if (mpDef)
        mpDef->LowerInstanceCount();
    mpDef = nullptr;
}

} // namespace hxFlashUI
