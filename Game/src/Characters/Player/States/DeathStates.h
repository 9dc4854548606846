#pragma once

#include "Characters/Player/States/PlayerStates.h"
#include "hxflashui/Player/FUIActionScriptListener.h"

#include <cstdint>

namespace hxAudio {
class AudioResource;
}
namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
} // namespace hxFlashUI

// What the four deaths share: the game goes quiet, the game-over movie is made ready at once and
// shown when the death animation is over, and its end restarts the hero.
class CCDeathBase : public PlayerCharacter::BasePlayerState, public hxFlashUI::FUIActionScriptListener {
public:
    static constexpr const char* kGameOverMovie = "game_over.ffx";
    static constexpr const char* kFailureMusic = "youfailedscreen.mus";
    static constexpr std::uint32_t kNoMovie = 666;

    // Death and DeathAcid: the movie comes when the death animation is over.
    void Update(float dt) override;
    void Exit() override;
    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

protected:
    void StartDeath();
    void EndDeath();
    // Once per death; without a movie the hero restarts at once.
    void ShowGameOver();

private:
    static void PauseLevelMusic(bool paused);
    void EndMovie();
    void StartMusic();

    hxFlashUI::FUIMovieDef* mpMovieDef = nullptr;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    std::uint32_t mMovieId = kNoMovie;
    bool mShown = false;
    hxAudio::AudioResource* mpMusic = nullptr;
    int32_t mMusicChannel = -1;
};

class CCDeath : public CCDeathBase {
public:
    static constexpr float kReachChance = 0.2f;

    void Enter() override;
};

// Dissolving in acid.
class CCDeathAcid : public CCDeathBase {
public:
    void Enter() override;
};

// Killed in the air: falls on, then lands.
class CCDeathAir : public CCDeathBase {
public:
    // An acid landing plays the dissolve from this far in.
    static constexpr float kAcidLandingPhase = 0.45f;

    void Update(float dt) override;
    void Enter() override;

private:
    bool mLanded = false;
};

// The explosion timer ran out.
class CCDeathTimed : public CCDeathBase {
public:
    static constexpr float kDelay = 0.75f;

    void Update(float dt) override;
    void Enter() override;

private:
    float mDelay = 0.0f;
};

// The level's end sequence runs; the hero stands still.
class CCStateEndLevel : public PlayerCharacter::BasePlayerState {
public:
    void Update(float) override {}
    void Enter() override;
    void Exit() override {}
};
