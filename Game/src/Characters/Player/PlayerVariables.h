#pragma once

#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>

// The player's data-driven tuning, made from the object type "PlayerVariablesBasic" and destroyed
// again at once. Only the explosion light reaches the player: no debug variable pages exist, so
// the other values stay where the object keeps them.
class PlayerVariables : public hxGame::Object {
    HX_CLASS(PlayerVariables)

public:
    static void DeclareProperties(hxGame::Serialiser<PlayerVariables>& table);

    void OnCreate() override;

private:
    float CrouchExplosionXOffset = 0.176f;
    float CrouchExplosionYOffset = 0.719f;
    float SlideKickupForce = 25.0f;
    float HorFocusDistance_Danger = 2.5f;
    float HorFocusDistance_Normal = 2.5f;
    float HorFocusDistance_Level1 = 2.5f;
    float HorFocusDistance_Level2 = 2.5f;
    float HorFocusDistance_Maximum = 3.0f;
    float VerFocusDistance_Danger = 3.5f;
    float VerFocusDistance_Normal = 3.5f;
    float VerFocusDistance_Level1 = 3.75f;
    float VerFocusDistance_Level2 = 4.0f;
    float VerFocusDistance_Maximum = 4.5f;
    float ZoomLevel_Danger = 32.0f;
    float ZoomLevel_Normal = 32.0f;
    float ZoomLevel_Level1 = 34.5f;
    float ZoomLevel_Level2 = 37.0f;
    float ZoomLevel_Maximum = 40.0f;
    float PlayerExpForce_Danger = 1.0f;
    float PlayerExpForce_Normal = 1.0f;
    float PlayerExpForce_Level1 = 1.1f;
    float PlayerExpForce_Level2 = 1.2f;
    float PlayerExpForce_Maximum = 1.3f;
    uint32_t ExplosionLight = 0;
    float ExplosionLightDuration = 0.0f;
};
