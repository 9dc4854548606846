/*
 * Registers the hero's tuning object with the class registry and describes its fields to the
 * serialiser, each with a default and, for the numbers, a range. Most fields go through one table
 * and a loop, while the two explosion light fields are added separately. When an object is
 * created, OnCreate passes those two on to the player character, which is the only outward effect
 * here.
 */
#include "Characters/Player/PlayerVariables.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(PlayerVariables, hxGame::Object, "Visible")
HX_REGISTER_PROPERTIES(PlayerVariables)

void PlayerVariables::DeclareProperties(hxGame::Serialiser<PlayerVariables>& table)
{
    using T = PlayerVariables;
    using namespace hxGame;
    // One row per float property. The pointer to member lets a single loop register fields of the
    // same type without naming each one in code.
    struct Value {
        const char* name;
        float T::*field;
        float value;
        float min;
        float max;
    };
    // The defaults repeat the member initialisers in the class, for example 37.0 for
    // ZoomLevel_Level2, so a changed default belongs in both places. The offsets accept -10 to 10,
    // the other rows 0 to 100.
    static const Value kValues[] = {
        {"CrouchExplosionXOffset", &T::CrouchExplosionXOffset, 0.176f, -10.0f, 10.0f},
        {"CrouchExplosionYOffset", &T::CrouchExplosionYOffset, 0.719f, -10.0f, 10.0f},
        {"SlideKickupForce", &T::SlideKickupForce, 25.0f, 0.0f, 100.0f},
        {"HorFocusDistance_Danger", &T::HorFocusDistance_Danger, 2.5f, 0.0f, 100.0f},
        {"HorFocusDistance_Normal", &T::HorFocusDistance_Normal, 2.5f, 0.0f, 100.0f},
        {"HorFocusDistance_Level1", &T::HorFocusDistance_Level1, 2.5f, 0.0f, 100.0f},
        {"HorFocusDistance_Level2", &T::HorFocusDistance_Level2, 2.5f, 0.0f, 100.0f},
        {"HorFocusDistance_Maximum", &T::HorFocusDistance_Maximum, 3.0f, 0.0f, 100.0f},
        {"VerFocusDistance_Danger", &T::VerFocusDistance_Danger, 3.5f, 0.0f, 100.0f},
        {"VerFocusDistance_Normal", &T::VerFocusDistance_Normal, 3.5f, 0.0f, 100.0f},
        {"VerFocusDistance_Level1", &T::VerFocusDistance_Level1, 3.75f, 0.0f, 100.0f},
        {"VerFocusDistance_Level2", &T::VerFocusDistance_Level2, 4.0f, 0.0f, 100.0f},
        {"VerFocusDistance_Maximum", &T::VerFocusDistance_Maximum, 4.5f, 0.0f, 100.0f},
        {"ZoomLevel_Danger", &T::ZoomLevel_Danger, 32.0f, 0.0f, 100.0f},
        {"ZoomLevel_Normal", &T::ZoomLevel_Normal, 32.0f, 0.0f, 100.0f},
        {"ZoomLevel_Level1", &T::ZoomLevel_Level1, 34.5f, 0.0f, 100.0f},
        {"ZoomLevel_Level2", &T::ZoomLevel_Level2, 37.0f, 0.0f, 100.0f},
        {"ZoomLevel_Maximum", &T::ZoomLevel_Maximum, 40.0f, 0.0f, 100.0f},
        {"PlayerExpForce_Danger", &T::PlayerExpForce_Danger, 1.0f, 0.0f, 100.0f},
        {"PlayerExpForce_Normal", &T::PlayerExpForce_Normal, 1.0f, 0.0f, 100.0f},
        {"PlayerExpForce_Level1", &T::PlayerExpForce_Level1, 1.1f, 0.0f, 100.0f},
        {"PlayerExpForce_Level2", &T::PlayerExpForce_Level2, 1.2f, 0.0f, 100.0f},
        {"PlayerExpForce_Maximum", &T::PlayerExpForce_Maximum, 1.3f, 0.0f, 100.0f},
    };
    for (const Value& v : kValues)
        table.Add(std::make_unique<Serialise_F32<T>>(v.name, v.field, v.value, v.min, v.max, "none"));
    // Kept apart from the table because this property is a class id stored in a uint32_t, not a
    // float, and has a class name as its default instead of a number and range.
    table.Add(std::make_unique<Serialise_CLASSID<T>>("ExplosionLight", &T::ExplosionLight, "Light", "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("ExplosionLightDuration", &T::ExplosionLightDuration, 0.0f, 0.0f,
                                                 100.0f, "none"));
}

void PlayerVariables::OnCreate()
{
    hxGame::Object::OnCreate();
    // The values are handed over once, as they stand at this moment. If there is no player yet,
    // nothing is passed on and nothing here tries again, so the player has to exist before this
    // object is made.
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->SetExplosionLight(ExplosionLight, ExplosionLightDuration);
}
