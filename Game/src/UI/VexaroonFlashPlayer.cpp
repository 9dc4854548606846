#include "UI/VexaroonFlashPlayer.h"

#include "hxcore/Application.h"

#include <algorithm>

namespace hxFlashUI {

std::int32_t FUIMovie::GetId() const { return mpMovie->id; }

void FUIMovie::SetVisible(bool visible) { mpMovie->visible = visible; }

} // namespace hxFlashUI

VexaroonFlashPlayer::VexaroonFlashPlayer()
{
    mKit.SetCallOutHandler([this](hxUiKit::FakeMovie& movie, const char* method) { OnCallOut(movie, method); });
}

VexaroonFlashPlayer::~VexaroonFlashPlayer() { Shutdown(); }

void VexaroonFlashPlayer::Initialise(SystemServices*, DisplayDevice*, bool) {}

void VexaroonFlashPlayer::Shutdown()
{
    for (const auto& movie : mMovies)
        mKit.DestroyMovie(movie->GetKitMovie());
    mMovies.clear();
    mListeners.clear();
}

VexaroonFlashPlayer::MovieDef* VexaroonFlashPlayer::LoadMovie(const char* fileName)
{
    MovieDef* def = mKit.LoadMovie(fileName);
    if (!def)
        hxCore::Print("ERROR!  Cannot load the movie %s\n", fileName);
    return def;
}

void VexaroonFlashPlayer::ReleaseMovie(MovieDef* def) { mKit.ReleaseMovie(def); }

hxFlashUI::FUIMovie* VexaroonFlashPlayer::CreateMovie(MovieDef* def, std::int32_t* outId, const void*, bool)
{
    hxUiKit::FakeMovie* movie = mKit.CreateMovie(def);
    if (!movie)
        return nullptr;
    mMovies.push_back(std::make_unique<hxFlashUI::FUIMovie>(movie));
    if (outId)
        *outId = movie->id;
    return mMovies.back().get();
}

void VexaroonFlashPlayer::DestroyMovie(hxFlashUI::FUIMovie* movie)
{
    const auto found =
        std::find_if(mMovies.begin(), mMovies.end(), [movie](const auto& held) { return held.get() == movie; });
    if (found == mMovies.end())
        return;
    mKit.DestroyMovie(movie->GetKitMovie());
    mMovies.erase(found);
}

void VexaroonFlashPlayer::SetMovieViewport(std::int32_t, FUIViewport*) {}

void VexaroonFlashPlayer::Invoke(hxFlashUI::FUIMovie& movie, const char* method,
                                 const hxFlashUI::FUIValue* arguments, std::int32_t count)
{
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < count; ++i)
        texts.push_back(arguments[i].GetString());
    mKit.Invoke(*movie.GetKitMovie(), method, texts);
}

void VexaroonFlashPlayer::AddListener(hxFlashUI::FUIActionScriptListener* listener)
{
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void VexaroonFlashPlayer::RemoveListener(hxFlashUI::FUIActionScriptListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void VexaroonFlashPlayer::Advance(float dt) { mKit.Advance(dt); }

void VexaroonFlashPlayer::OnCallOut(hxUiKit::FakeMovie& kitMovie, const char* method)
{
    hxFlashUI::FUIMovie* movie = nullptr;
    for (const auto& held : mMovies)
        if (held->GetKitMovie() == &kitMovie)
            movie = held.get();
    // A copy: a listener may remove itself while it answers.
    const std::vector<hxFlashUI::FUIActionScriptListener*> listeners = mListeners;
    for (hxFlashUI::FUIActionScriptListener* listener : listeners)
        if (listener->GetMovieId() == 0 || listener->GetMovieId() == kitMovie.id)
            listener->OnCall(movie, method, nullptr, 0);
}
