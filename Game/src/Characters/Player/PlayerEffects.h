#pragma once

#include "hxcore/maths/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>

class ParticleFX;

// The hero's own particle effects: the five detonation effects by explosion level, the close
// explosion and the combo marker. An effect that does not load stays absent and is skipped.
class PlayerEffects {
public:
    static constexpr int32_t kLevelEffectCount = 5;

    PlayerEffects();
    ~PlayerEffects();
    PlayerEffects(const PlayerEffects&) = delete;
    PlayerEffects& operator=(const PlayerEffects&) = delete;

    void Load();
    void Unload();
    // Restarts the detonation effect of that level at the position; it becomes the current one.
    void StartLevelEffect(int32_t level, const Vector3& position);
    void StartCloseExplosion(const Vector3& position);
    // Starts the combo marker when it is not playing, or stops it.
    void SetComboPlaying(bool playing);
    bool IsComboPlaying() const;
    void PlaceCombo(const Vector3& position);
    void StopAll();
    // The level and combo effects advance by levelStep, the close explosion by closeStep.
    void Update(float levelStep, float closeStep);
    void Render();

private:
    std::array<std::unique_ptr<ParticleFX>, kLevelEffectCount> mLevel;
    std::unique_ptr<ParticleFX> mpClose;
    std::unique_ptr<ParticleFX> mpCombo;
    int32_t mCurrentLevel = 0;
};
