/*
 * Gives four zones their effect on the player. Each entry calls Fire first and looks the player up
 * afterwards, so the trigger's own activation happens even with no player character to act on.
 * ForceZone also overrides Update to repeat its entry, and PlayerFudgeBox also overrides OnLeave
 * to undo what its entry did.
 */
#include "Objects/Triggers/PlayerZones.h"

#include "Characters/Player/PlayerCharacter.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(ForceZone, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(ForceZone)
HX_REGISTER_CLASS(PlayerCheckPoint, TriggerZone, "Visible")
HX_REGISTER_CLASS(PlayerDeathZone, TriggerZone, "Visible")
HX_REGISTER_CLASS(PlayerFudgeBox, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(PlayerFudgeBox)

namespace {

constexpr float kDeathZoneDamage = 1000.0f;

// Red while the player is out, green while in.
Colour PresenceColour(int32_t oldState)
{
    return oldState == BaseTrigger::kDeactivated ? Colour(255, 0, 0, 255) : Colour(0, 255, 0, 255);
}

} // namespace

void ForceZone::DeclareProperties(hxGame::Serialiser<ForceZone>& table)
{
    table.Add(std::make_unique<hxGame::Serialise_VECTOR3<ForceZone>>("ForcePerFrame", &ForceZone::ForcePerFrame, 0.0f,
                                                                     0.0f, 0.0f, "none"));
}

void ForceZone::Update(float seconds)
{
    // Must come before the base update: with the old state put back to outside, a player still in
    // the box counts as just arrived.
    TriggerOldState = kDeactivated;
    TriggerZone::Update(seconds);
}

void ForceZone::Render() { DrawOutline(PresenceColour(TriggerOldState)); }

void ForceZone::OnEnter()
{
    Fire();
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr)
        return;
    // The push grows with the update rate: an x of 0.5 adds 15 over 30 updates and 30 over 60,
    // before anything else changes the speed.
    player->SetHorizontalSpeed(player->GetHorizontalSpeed() + ForcePerFrame.x);
    // Unforced, so a locked vertical speed keeps it out.
    player->SetVerticalSpeed(player->GetVerticalSpeed() + ForcePerFrame.y, false);
}

void PlayerCheckPoint::OnEnter()
{
    Fire();
    // Switched off after Fire, so the activation goes out while the zone is still active.
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->SetObjectActive(GetId(), 0);
}

void PlayerDeathZone::OnEnter()
{
    Fire();
    // Death comes through the ordinary damage call with a large amount, not through a direct kill.
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->TakeDamage(kDeathZoneDamage, PlayerCharacter::kDamageTimed, player->GetPosition());
}

void PlayerFudgeBox::DeclareProperties(hxGame::Serialiser<PlayerFudgeBox>& table)
{
    // The last string pairs each name with its stored value. The schema default Level_Max is 4,
    // while the member itself starts at 0, which is Danger.
    table.Add(std::make_unique<hxGame::Serialise_ENUM<PlayerFudgeBox>>(
        "ExplosionLevel", &PlayerFudgeBox::ExplosionLevel, "Level_Max", "none",
        "Danger,0,Level_Normal,1,Level_1,2,Level_2,3,Level_Max,4,"));
}

void PlayerFudgeBox::DebugRender(float) { DrawOutline(PresenceColour(TriggerOldState)); }

void PlayerFudgeBox::OnEnter()
{
    Fire();
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->ForceExplosionLevel(ExplosionLevel);
}

void PlayerFudgeBox::OnLeave()
{
    Release();
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->ReleaseExplosionLevel();
}
