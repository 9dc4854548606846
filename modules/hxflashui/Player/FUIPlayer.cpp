/*
 * Runs the movies on one kit: it connects the kit to rendering, logging, file loading and sound,
 * creates and destroys movies, advances and draws them and gives them input. Calls made by a movie
 * come back through ExternalInterface to DispatchCall, which offers them to the listeners. Such a
 * call may destroy movies, so CallScope counts the calls in progress and deletion waits until the
 * outermost one ends. Initialise has to run before movies are created.
 */
#include "hxflashui/Player/FUIPlayer.h"

#include "hxaudio/AudioManager.h"
#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "hxflashui/Player/FUIStringListener.h"
#include "hxflashui/Render/FUIRenderer.h"
#include "hxflashui/Sound/FUIAudioModule.h"

#include <algorithm>
#include <cstdio>

namespace hxFlashUI {

namespace {

constexpr std::uint32_t kInvalidateDeviceObjects = CRC32String("InvalidateDeviceObjects");
constexpr std::uint32_t kResetDeviceObjects = CRC32String("ResetDeviceObjects");

} // namespace

// Kit messages go to the engine's log.
class FUIPlayer::Log final : public hxUiKit::Log {
public:
    void LogMessage(const char* text) override
    {
        // The fixed format keeps percent signs in the kit's text from being read as format codes.
        if (text)
            hxCore::Print("%s", text);
    }
};

// The kit names only the view a call came from, so the player has to find the movie that belongs
// to it.
class FUIPlayer::ExternalInterface final : public hxUiKit::ExternalInterface {
public:
    explicit ExternalInterface(FUIPlayer& player) : mPlayer(player) {}
    void Callback(hxUiKit::View& view, const char* method, const hxUiKit::Value* arguments,
                  std::uint32_t count) override
    {
        mPlayer.DispatchCall(view, method, arguments, count);
    }

private:
    FUIPlayer& mPlayer;
};

FUIPlayer::CallScope::CallScope(FUIPlayer& player) : mPlayer(player) { ++mPlayer.mCallDepth; }

// Only the outermost scope deletes: at depth 2 the inner one lowers it to 1 and returns, as code
// further up the stack may still use the movie. The list is swapped out first, so a deletion that
// changes mDoomed cannot disturb the loop.
FUIPlayer::CallScope::~CallScope()
{
    if (--mPlayer.mCallDepth > 0)
        return;
    std::vector<FUIMovie*> doomed;
    doomed.swap(mPlayer.mDoomed);
    for (FUIMovie* movie : doomed)
        delete movie;
}

FUIPlayer::FUIPlayer(std::unique_ptr<hxUiKit::Kit> kit) : mpKit(std::move(kit)) {}

FUIPlayer::~FUIPlayer() { Shutdown(); }

std::int32_t FUIPlayer::Initialise(void*, DisplayDevice* device, bool withSound)
{
    MessageHub& hub = MessageHub::GetInstance();
    hub.Subscribe(kInvalidateDeviceObjects, this, &FUIPlayer::OnInvalidateDeviceObjects);
    hub.Subscribe(kResetDeviceObjects, this, &FUIPlayer::OnResetDeviceObjects);
    mSubscribed = true;
    mpDisplayDevice = device;
    // Without a device there is neither renderer nor canvas, which is why the later uses of
    // mpRenderer test for null.
    if (device) {
        mpRenderer = std::make_unique<FUIRenderer>(device->GetGpu(), device);
        mpKit->SetCanvas(mpRenderer.get());
    }
    // Listeners added earlier are dropped, which makes the string listener below the first to hear
    // each call.
    mListeners.clear();
    mpLog = std::make_unique<Log>();
    mpKit->SetLog(mpLog.get());
    mpInterface = std::make_unique<FUIActionScriptInterface>();
    mpInterface->SetPlayer(this);
    mpExternal = std::make_unique<ExternalInterface>(*this);
    mpKit->SetExternalInterface(mpExternal.get());
    mpStringListener = std::make_unique<FUIStringListener>();
    AddListener(mpStringListener.get());
    mpOpener = std::make_unique<FUIFileOpener>(mRegistry);
    mpImageCreator = std::make_unique<FUIImageCreator>(mRegistry);
    mpImageLoader = std::make_unique<FUIImageLoader>(mRegistry);
    mpKit->SetFileOpener(mpOpener.get());
    mpKit->SetImageCreator(mpImageCreator.get());
    mpKit->SetImageLoader(mpImageLoader.get());
    if (withSound) {
        // The kit keeps the renderer alive from here on.
        auto audio = hxUiKit::Ref<FUIAudioModule>::Adopt(new FUIAudioModule);
        audio->Initialise(&hxAudio::AudioManager::GetInstance());
        mpKit->SetAudioState({hxUiKit::Ref<hxUiKit::SoundRenderer>(audio.Get()), 0.1f, 15, 2});
        // A borrowed pointer for the update in Advance. Shutdown clears it after giving the kit an
        // empty audio state.
        mpAudio = audio.Get();
    }
    return 1;
}

// Can run twice, since the destructor calls it even after an explicit Shutdown.
void FUIPlayer::Shutdown()
{
    if (mSubscribed) {
        MessageHub& hub = MessageHub::GetInstance();
        hub.Unsubscribe(kInvalidateDeviceObjects, this, &FUIPlayer::OnInvalidateDeviceObjects);
        hub.Unsubscribe(kResetDeviceObjects, this, &FUIPlayer::OnResetDeviceObjects);
        mSubscribed = false;
    }
    // The player's own string listener accounts for one entry, so only further ones are reported.
    if (mListeners.size() > (mpStringListener ? 1u : 0u))
        hxCore::Print("Listeners still active on FUIPlayer!\n");
    if (!mMovies.empty())
        hxCore::Print("Warning!  Trying to shutdown the FlashPlayer when FlashMovie resource are still alive..\n");
    mListeners.clear();
    // Forgets the movies without deleting them.
    mMovies.clear();
    mpStringListener.reset();
    mpInterface.reset();
    mRegistry.Clear();
    // The kit holds plain pointers to these objects, so each hook is cleared before the object
    // behind it is destroyed below.
    if (mpKit) {
        mpKit->SetLog(nullptr);
        mpKit->SetExternalInterface(nullptr);
        mpKit->SetFileOpener(nullptr);
        mpKit->SetImageCreator(nullptr);
        mpKit->SetImageLoader(nullptr);
        mpKit->SetCanvas(nullptr);
        mpKit->SetAudioState({});
    }
    mpAudio = nullptr;
    mpRenderer.reset();
    mpImageLoader.reset();
    mpImageCreator.reset();
    mpOpener.reset();
    mpExternal.reset();
    mpLog.reset();
    mScratch.clear();
}

// A file that fails to load still gives a definition, not null; IsLoaded tells the difference. The
// caller keeps it until ReleaseMovie.
FUIMovieDef* FUIPlayer::LoadMovie(const char* fileName)
{
    auto* def = new FUIMovieDef();
    CallScope scope(*this);
    def->Load(fileName ? fileName : "", *mpKit, kLoadFlags, mRegistry);
    return def;
}

// Movies point to their definition and give their instance back to it on Release, so they have to
// be destroyed first.
void FUIPlayer::ReleaseMovie(FUIMovieDef* def) { delete def; }

// Compares addresses and never looks into the movie, so it can be asked about one already
// destroyed.
bool FUIPlayer::IsListed(const FUIMovie* movie) const
{
    return std::find(mMovies.begin(), mMovies.end(), movie) != mMovies.end();
}

// The hash of "<instance count>_<file name>"; a count whose id a live movie holds, or that gives
// one of the two ids with a meaning of their own, is passed over.
std::uint32_t FUIPlayer::MakeMovieId(const FUIMovieDef& def) const
{
    // With a count of 2 and the file menu.swf, the first try hashes "2_menu.swf" and the next
    // "3_menu.swf". The count falls as movies are released, so a number can come up again while
    // the movie that used it is alive.
    for (std::uint32_t count = def.GetInstanceCount();; ++count) {
        // Room for ten digits, the underscore, 255 characters of file name and the terminator, 267
        // in all.
        char text[300];
        std::snprintf(text, sizeof(text), "%u_%s", count, def.GetFileName());
        const std::uint32_t id = HashStringFast(text, 0);
        if (id != 0 && id != 0xFFFFFFFFu && !FindMovie(id))
            return id;
    }
}

FUIMovie* FUIPlayer::CreateMovie(FUIMovieDef* def, std::uint32_t* outId, const FUIMovieRect* rect, bool showAll)
{
    if (outId)
        *outId = 0xFFFFFFFFu;
    // The viewport size in rect is not taken over; the instance starts with the default 1280 by
    // 720.
    FUIMovieRect instanceRect;
    if (rect) {
        instanceRect.contentWidth = rect->contentWidth;
        instanceRect.contentHeight = rect->contentHeight;
        instanceRect.alignment = rect->alignment;
    }
    FUIMovie* movie = def ? def->CreateInstance(*this, instanceRect, true, showAll) : nullptr;
    if (!movie)
        return nullptr;
    mMovies.push_back(movie);
    const std::uint32_t id = MakeMovieId(*def);
    movie->SetId(id);
    if (outId)
        *outId = id;
    FUIValue zero;
    zero.SetInt(0);
    // Comes last, so that calls the movie makes from OnCreate find it in the list under its final
    // id, with outId already set.
    mpInterface->Invoke(movie, "OnCreate", &zero, 1);
    return movie;
}

// The movie leaves the list first, so loops over a snapshot skip it from then on. Its objects are
// released at once, but during a call the movie itself is kept until the outermost scope ends.
void FUIPlayer::DestroyMovie(FUIMovie* movie)
{
    if (!movie)
        return;
    const auto found = std::find(mMovies.begin(), mMovies.end(), movie);
    if (found != mMovies.end())
        mMovies.erase(found);
    movie->Release();
    if (mCallDepth > 0)
        mDoomed.push_back(movie);
    else
        delete movie;
}

// An unknown id is ignored. The viewport is set first, so it is in place when Play runs.
void FUIPlayer::SetMovieViewport(std::uint32_t movieId, FUIViewport* viewport)
{
    if (FUIMovie* movie = FindMovie(movieId)) {
        movie->SetViewport(viewport);
        movie->Play();
    }
}

void FUIPlayer::PauseMovie(std::uint32_t movieId)
{
    if (FUIMovie* movie = FindMovie(movieId))
        movie->Pause();
}

FUIMovie* FUIPlayer::FindMovie(std::uint32_t movieId) const
{
    for (FUIMovie* movie : mMovies)
        if (movie->GetId() == movieId)
            return movie;
    return nullptr;
}

std::int32_t FUIPlayer::IsMoviePlaying(std::uint32_t movieId) const
{
    const FUIMovie* movie = FindMovie(movieId);
    return movie ? movie->IsPlaying() : 0;
}

// An unknown id counts as finished, so code waiting for a movie to end does not wait for one that
// is gone.
std::int32_t FUIPlayer::IsMovieFinished(std::uint32_t movieId) const
{
    const FUIMovie* movie = FindMovie(movieId);
    return movie ? movie->IsFinished() : 1;
}

// Id 0 reaches every listed movie and combines the answers, 0xFFFFFFFF stops at the first movie
// that takes the event, and another id reaches that movie alone. If the second of three movies
// answers 1, id 0 still visits the third and 0xFFFFFFFF does not.
std::int32_t FUIPlayer::HandleEvent(const FUIInputEvent* event, const void* argument, std::uint32_t movieId)
{
    CallScope scope(*this);
    if (movieId != 0 && movieId != 0xFFFFFFFFu) {
        FUIMovie* movie = FindMovie(movieId);
        return movie ? movie->HandleEvent(event, argument, movieId) : 0;
    }
    std::int32_t answer = 0;
    // Walks a copy, because a handler may change mMovies. The scope above keeps the copied
    // pointers valid.
    for (FUIMovie* movie : std::vector<FUIMovie*>(mMovies)) {
        if (!IsListed(movie))
            continue;
        answer |= movie->HandleEvent(event, argument, movieId);
        if (answer && movieId == 0xFFFFFFFFu)
            return 1;
    }
    return answer;
}

// Null and repeated listeners are ignored, so one RemoveListener is enough. Listeners are asked in
// the order they were added and are not owned.
void FUIPlayer::AddListener(FUIActionScriptListener* listener)
{
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void FUIPlayer::RemoveListener(FUIActionScriptListener* listener)
{
    const auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found != mListeners.end())
        mListeners.erase(found);
}

void FUIPlayer::Advance(float seconds)
{
    // A movie destroyed during the loop stays allocated at least until the loop is over.
    CallScope scope(*this);
    // Streamed sounds are fed once a frame, however many movies play.
    if (mpAudio)
        mpAudio->Update();
    // A snapshot: movies may be made or destroyed by the calls an advance runs.
    for (FUIMovie* movie : std::vector<FUIMovie*>(mMovies))
        if (IsListed(movie))
            movie->Advance(seconds, 0);
}

int FUIPlayer::OnInvalidateDeviceObjects(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    if (mpRenderer)
        mpRenderer->Invalidate();
    return 0;
}

int FUIPlayer::OnResetDeviceObjects(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    if (mpRenderer)
        mpRenderer->Restore();
    return 0;
}

void FUIPlayer::BeginDisplay()
{
    if (mpRenderer)
        mpRenderer->BeginFrame();
}

// Draws in order of creation. The loop runs over mMovies itself, so Display must not create or
// destroy movies.
void FUIPlayer::DisplayAll()
{
    BeginDisplay();
    for (FUIMovie* movie : mMovies)
        movie->Display();
    if (mpDisplayDevice)
        mpDisplayDevice->ResetRenderStates();
    EndDisplay();
}

// Gives each nesting level its own scratch, made on first use. An Invoke at depth 0 gets the
// first, a callback it sets off the second, and an Invoke made by the listener the third, so none
// overwrites another's values. They are held by pointer, so their addresses stay the same while
// the vector grows.
FUIPlayer::Scratch* FUIPlayer::EnterScratch()
{
    if (mScratchDepth >= kMaxCallDepth) {
        hxCore::Print("Error!  Flash calls nested deeper than %u\n", kMaxCallDepth);
        return nullptr;
    }
    if (mScratch.size() <= mScratchDepth)
        mScratch.push_back(std::make_unique<Scratch>());
    return mScratch[mScratchDepth++].get();
}

void FUIPlayer::DispatchCall(hxUiKit::View& view, const char* method, const hxUiKit::Value* arguments,
                             std::uint32_t count)
{
    FUIMovie* caller = nullptr;
    for (FUIMovie* movie : mMovies)
        if (&movie->GetView() == &view) {
            caller = movie;
            break;
        }
    // A call made while the movie is still being created reaches nobody.
    if (!caller)
        return;
    Scratch* scratch = EnterScratch();
    if (!scratch)
        return;
    CallScope scope(*this);
    // Listeners are told how many arguments were converted, not the kit's own count.
    const std::uint32_t converted = FUIValue::FromKitValues(arguments, count, scratch->values.data(), kScratchValues);
    const std::vector<FUIActionScriptListener*> listeners = mListeners;
    for (FUIActionScriptListener* listener : listeners) {
        // A listener removed by an earlier one during this call is still in the copy and must not
        // be called.
        if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            continue;
        // The id can be read even if a listener has just destroyed the movie, because the scope
        // holds back its deletion.
        if (listener->GetMovieFilter() != 0 && listener->GetMovieFilter() != caller->GetId())
            continue;
        const FUIValue* answer = listener->OnCall(caller, method, scratch->values.data(), converted);
        // The first answer wins and later listeners do not hear the call. It is converted at once,
        // as it belongs to the listener.
        if (answer) {
            view.SetExternalInterfaceReturnValue(answer->ToKitValue());
            break;
        }
    }
    // Every path past a successful EnterScratch has to come through here, so the loop ends with
    // break and not return.
    LeaveScratch();
}

} // namespace hxFlashUI
