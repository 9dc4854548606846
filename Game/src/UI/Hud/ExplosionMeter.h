#pragma once

#include "UI/Hud/PlayerHUDElement.h"
#include "hxflashui/Player/FUIActionScriptListener.h"

// The hero's charge, -100..300, and the explosion level 0..4 it gives: 0 is danger (the charge fell
// below zero through damage: the meter pulses, the pad rumbles to its beat and after a delay the
// charge climbs back), 4 the maximum. Each level has its own speeds and charge divisor. A second
// movie plays the danger and recovery animations; its "DangerFinished" removes it.
class ExplosionMeter : public hxFlashUI::FUIActionScriptListener, public PlayerHUDElement {
public:
    static constexpr const char* kMovie = "hud_explosion_meter.ffx";
    static constexpr const char* kDangerMovie = "hud_leveling_danger_recovery.ffx";
    static constexpr std::uint32_t kDangerSound = 46; // "men_dangerwarning.sfx"
    static constexpr float kDangerDelay = 6.0f;
    static constexpr float kRecoveryRate = 21.0f;

    enum LevelChange : std::int32_t { eGained, eLost, eMaximum, eDangerBegins, eRecoveryBegins, eNone };

    ExplosionMeter();
    ~ExplosionMeter() override;

    void SetCharge(float charge);
    void AddCharge(float amount);
    // True when the charge has been driven to -100.
    bool TakeCharge(float amount, bool direct);
    // Holds the level until Unfreeze, whatever the charge does.
    void SetLevel(std::int32_t level);
    void Unfreeze();
    bool IsFrozen() const { return mLevelFrozen; }
    std::int32_t GetLevel() const { return mLevel; }
    std::int32_t GetCharge() const { return static_cast<std::int32_t>(mCharge); }
    float GetChargeValue() const { return mCharge; }
    float GetDangerDelay() const { return mDangerDelay; }
    std::int32_t GetLevelChange() const { return mLevelChange; }

    float GetChargeDivisor() const;
    float GetGroundSpeed() const;
    float GetJumpSpeed() const;
    float GetWallJumpFactor() const;
    float GetMoveSpeedFactor() const;

    void Update(float dt);
    void PostUpdate() {}
    // The new HUD size; after the Flash UI was made anew, the danger movie's definition too.
    void Reload();
    // Gives every movie back to the Flash player, before the player goes.
    void UnloadMovies();
    void RequestDangerMovieRemoval() { mRemoveDangerMovie = true; }
    bool HasDangerMovie() const { return mpDangerMovie != nullptr; }

    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

private:
    void LoadDangerDefinition();
    void UpdateLevel();
    void UpdateDisplay();
    void ShowDangerMovie(const char* method);
    void DestroyDangerMovie();
    // Clears the danger movie fields; what they held is released already or belongs to an older UI.
    void ForgetDangerMovie();

    float mCharge = 0.0f;
    std::int32_t mLevel = 0;
    bool mLevelFrozen = false;
    float mDangerDelay = 0.0f;
    std::int32_t mLevelChange = eNone;
    hxFlashUI::FUIMovieDef* mpDangerDef = nullptr;
    hxFlashUI::FUIMovie* mpDangerMovie = nullptr;
    hxFlashUI::FUIPlayer* mpDangerPlayer = nullptr; // the player the definition was loaded by
    std::uint32_t mDangerMovieId = 0xFFFFFFFFu;
    bool mDangerPulse = false;
    bool mRemoveDangerMovie = false;
};
