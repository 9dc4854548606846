#pragma once

#include "Level/LevelState.h"
#include "UI/CutscenePlayer.h"
#include "VexaroonApp.h"
#include "hxcore/string/WideString.h"
#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxgame/Objects/ObjectRef.h"

namespace hxFlashUI {
class FUIMovieDef;
}

// The first real state after the boot-time save check: the front end follows on its second frame.
class InitialLoadingState : public VexaroonApp::AppState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override {}

private:
    std::int32_t mReady = 0;
};

// The loading screen before a level, with a random help page; the level follows once the movie
// reports "Loading_Finished".
class LevelLoadState : public VexaroonApp::AppState, public hxFlashUI::FUIActionScriptListener {
public:
    static constexpr int kHelpPageCount = 18;
    static const char* const kHelpPages[kHelpPageCount];

    explicit LevelLoadState(LevelState* levelState) : mpLevelState(levelState) {}

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

    std::int32_t GetHelpPage() const { return mHelpPage; }

private:
    [[maybe_unused]] LevelState* mpLevelState; // kept from construction; the level state loads itself
    std::int32_t mFinished = 0;
    std::int32_t mHelpPage = 0;
    hxFlashUI::FUIMovieDef* mpMovieDef = nullptr;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    WideString mTexts[2]; // the loading text's two lines, alive while the movie may read them
};

// Plays the pending story movie through a cutscene player; once it has finished, the opening movie
// leads to the loading screen and the later ones back to the front end.
class CutsceneState : public VexaroonApp::AppState {
public:
    static const char* GetMovieName(std::int32_t cutscene);
    static float GetTimeBoost(std::int32_t cutscene);

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

private:
    void DestroyPlayer();

    hxGame::ObjectRef<CutscenePlayer> mPlayer;
};
