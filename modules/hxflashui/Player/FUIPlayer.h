#pragma once

#include "hxcore/string/WideString.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Files/FUIFileHandlers.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxflashui/Player/FUIInputEvent.h"
#include "platform/uikit/kit/Kit.h"

#include <array>
#include <memory>
#include <vector>

class DisplayDevice;
class FUIViewport;

namespace hxFlashUI {

class FUIActionScriptInterface;
class FUIAudioModule;
class FUIStringListener;

// The engine's one contact with the movie kit: loads movie definitions, makes and destroys movie
// instances, advances and draws them, and hands the movies' calls to the listeners.
class FUIPlayer {
public:
    static constexpr std::uint32_t kScratchValues = 16;
    static constexpr std::uint32_t kMaxCallDepth = 16;
    static constexpr std::uint32_t kLoadFlags = 0x82;

    // The player's side of one call into or out of a movie: arguments and results per call depth,
    // so a nested call keeps the outer one's values.
    struct Scratch {
        std::array<FUIValue, kScratchValues> values;
        std::array<hxUiKit::Value, kScratchValues> kitValues;
        hxUiKit::Value kitResult;
        std::array<WideString, kScratchValues> wide; // wide forms of strings read
    };

    // Counts a call into the kit; movies destroyed while one runs go when the outermost ends.
    class CallScope {
    public:
        explicit CallScope(FUIPlayer& player);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        FUIPlayer& mPlayer;
    };

    static FUIPlayer* Create(std::unique_ptr<hxUiKit::Kit> kit) { return new FUIPlayer(std::move(kit)); }
    static void Destroy(FUIPlayer* player) { delete player; }

    explicit FUIPlayer(std::unique_ptr<hxUiKit::Kit> kit);
    virtual ~FUIPlayer();
    FUIPlayer(const FUIPlayer&) = delete;
    FUIPlayer& operator=(const FUIPlayer&) = delete;

    // Installs the handlers on the kit, with sound the renderer over the engine's audio. Returns 1.
    virtual std::int32_t Initialise(void* platform, DisplayDevice* device, bool withSound);
    virtual void Shutdown();
    // A definition even when the file did not load; its instances are then null.
    FUIMovieDef* LoadMovie(const char* fileName);
    void ReleaseMovie(FUIMovieDef* def);
    // Null (id 0xFFFFFFFF) for a definition that did not load.
    FUIMovie* CreateMovie(FUIMovieDef* def, std::uint32_t* outId, const FUIMovieRect* rect, bool showAll);
    void DestroyMovie(FUIMovie* movie);
    void SetMovieViewport(std::uint32_t movieId, FUIViewport* viewport);
    void PauseMovie(std::uint32_t movieId);
    FUIMovie* FindMovie(std::uint32_t movieId) const;
    std::int32_t IsMoviePlaying(std::uint32_t movieId) const;
    std::int32_t IsMovieFinished(std::uint32_t movieId) const;
    // 0xFFFFFFFF: the first movie that takes it; 0: every movie; else that movie only.
    std::int32_t HandleEvent(const FUIInputEvent* event, const void* argument, std::uint32_t movieId);
    void AddListener(FUIActionScriptListener* listener);
    void RemoveListener(FUIActionScriptListener* listener);
    FUIActionScriptInterface* GetActionScriptInterface() const { return mpInterface.get(); }
    void Advance(float seconds);
    void BeginDisplay();
    void DisplayAll();
    void EndDisplay() {}
    const std::vector<FUIMovie*>& GetMovies() const { return mMovies; }
    DisplayDevice* GetDisplayDevice() const { return mpDisplayDevice; }
    hxUiKit::Kit& GetKit() const { return *mpKit; }
    const FUIContainerRegistry& GetContainerRegistry() const { return mRegistry; }

    // Device loss: the renderer lets go of its graphics objects, and makes them again after the reset.
    int OnInvalidateDeviceObjects(std::uint32_t message, std::uintptr_t, std::uintptr_t);
    int OnResetDeviceObjects(std::uint32_t message, std::uintptr_t, std::uintptr_t);

    // A movie's call to the game, offered to the listeners in order.
    void DispatchCall(hxUiKit::View& view, const char* method, const hxUiKit::Value* arguments, std::uint32_t count);
    // The scratch of the call about to be made; null past the deepest nesting.
    Scratch* EnterScratch();
    void LeaveScratch() { --mScratchDepth; }

private:
    class Log;
    class ExternalInterface;

    bool IsListed(const FUIMovie* movie) const;
    std::uint32_t MakeMovieId(const FUIMovieDef& def) const;

    std::unique_ptr<hxUiKit::Kit> mpKit;
    DisplayDevice* mpDisplayDevice = nullptr;
    std::vector<FUIMovie*> mMovies;
    std::vector<FUIActionScriptListener*> mListeners;
    std::unique_ptr<FUIActionScriptInterface> mpInterface;
    std::unique_ptr<FUIStringListener> mpStringListener;
    FUIContainerRegistry mRegistry;
    std::unique_ptr<Log> mpLog;
    std::unique_ptr<ExternalInterface> mpExternal;
    std::unique_ptr<FUIFileOpener> mpOpener;
    std::unique_ptr<FUIImageCreator> mpImageCreator;
    std::unique_ptr<FUIImageLoader> mpImageLoader;
    std::unique_ptr<class FUIRenderer> mpRenderer; // with a display device only
    FUIAudioModule* mpAudio = nullptr;             // the kit's sound renderer, alive while the kit holds it
    bool mSubscribed = false;
    std::vector<std::unique_ptr<Scratch>> mScratch;
    std::uint32_t mScratchDepth = 0;
    std::uint32_t mCallDepth = 0;
    std::vector<FUIMovie*> mDoomed; // destroyed during a call, deleted after it
};

} // namespace hxFlashUI
