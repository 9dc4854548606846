#pragma once

#include "UI/FlashTypes.h"
#include "platform/uikit/fake/FakeKit.h"

#include <memory>
#include <vector>

class DisplayDevice;
class FUIViewport;
class SystemServices;

// The Flash UI player, in its least form: movies load and play in the fake kit, which records what
// the game asks of them; call-outs reach the listeners.
class VexaroonFlashPlayer {
public:
    using MovieDef = const hxUiKit::FakeMovieDef;

    VexaroonFlashPlayer();
    ~VexaroonFlashPlayer();
    VexaroonFlashPlayer(const VexaroonFlashPlayer&) = delete;
    VexaroonFlashPlayer& operator=(const VexaroonFlashPlayer&) = delete;

    void Initialise(SystemServices* services, DisplayDevice* device, bool sound);
    void Shutdown();

    // Null (with a log line) when the movie cannot be loaded.
    MovieDef* LoadMovie(const char* fileName);
    void ReleaseMovie(MovieDef* def);
    hxFlashUI::FUIMovie* CreateMovie(MovieDef* def, std::int32_t* outId, const void* rect, bool flag);
    void DestroyMovie(hxFlashUI::FUIMovie* movie);
    void SetMovieViewport(std::int32_t movieId, FUIViewport* viewport);
    void Invoke(hxFlashUI::FUIMovie& movie, const char* method, const hxFlashUI::FUIValue* arguments,
                std::int32_t count);
    // A listener is added once.
    void AddListener(hxFlashUI::FUIActionScriptListener* listener);
    void RemoveListener(hxFlashUI::FUIActionScriptListener* listener);
    void Advance(float dt);

    hxUiKit::FakeKit& GetKit() { return mKit; }

private:
    void OnCallOut(hxUiKit::FakeMovie& movie, const char* method);

    hxUiKit::FakeKit mKit;
    std::vector<std::unique_ptr<hxFlashUI::FUIMovie>> mMovies;
    std::vector<hxFlashUI::FUIActionScriptListener*> mListeners;
};
