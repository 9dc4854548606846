/*
 * Registers the player's class and looks the player up afresh on each call.
 */
#include "Objects/Actor/PlayerCharacter.h"

#include "Objects/Actor/GameObjects.h"

HX_REGISTER_CLASS(PlayerCharacter, Actor, "Visible")

PlayerCharacter* GetPlayerCharacter() { return GameObjects::FindNamed<PlayerCharacter>(PlayerCharacter::kObjectName); }
