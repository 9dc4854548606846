#include "Level/LevelClasses.h"

#include "Characters/AI/AICharacter.h"
#include "Characters/AI/AICharacterDropship.h"
#include "Characters/AI/AICharacterGrunt.h"
#include "Characters/AI/AICharacterGulpatron.h"
#include "Characters/AI/AICharacterRhino.h"
#include "Characters/AI/AICharacterSentry.h"
#include "Characters/AI/AICharacterSoldier.h"
#include "Characters/AI/AICharacterSticky.h"
#include "Characters/Character.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Characters/Player/PlayerVariables.h"
#include "Debris/Debris.h"
#include "Debris/DebrisTypeTemplate.h"
#include "Level/Room.h"
#include "Level/Skybox.h"
#include "Level/Static/StaticCollisionObject.h"
#include "Level/Static/StaticGeomObject.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ConversationManager.h"
#include "Managers/ExplosionManager.h"
#include "Managers/ParticleManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Light/Light.h"
#include "Objects/MapObjects/CameraBounds.h"
#include "Objects/MapObjects/Crate.h"
#include "Objects/MapObjects/Door.h"
#include "Objects/MapObjects/EndOfLevelGoal.h"
#include "Objects/MapObjects/EnemyGenerator.h"
#include "Objects/MapObjects/Fields.h"
#include "Objects/MapObjects/Gate.h"
#include "Objects/MapObjects/MapObject.h"
#include "Objects/MapObjects/Mover.h"
#include "Objects/MapObjects/NPCharacter.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/MapObjects/PickUp.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"
#include "Objects/Triggers/AccumulationTrigger.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "Objects/Triggers/ConversationTrigger.h"
#include "Objects/Triggers/EnemyDeathTrigger.h"
#include "Objects/Triggers/HelpTextTrigger.h"
#include "Objects/Triggers/LetterboxTrigger.h"
#include "Objects/Triggers/PlayerZones.h"
#include "Objects/Triggers/PowerBox.h"
#include "Objects/Triggers/Slot.h"
#include "Objects/Triggers/Switch.h"
#include "Objects/Triggers/TriggerZone.h"
#include "Objects/Weapons/Projectile.h"
#include "Objects/Weapons/WeaponTemplate.h"
#include "UI/CutscenePlayer.h"
#include "UI/ScaleformMessageBox.h"

#include <iterator>

int CountLevelClasses()
{
    // Kept in optimised builds too: the references are what pull the classes' registrations into a program.
    [[gnu::used]] static const hxGame::CreateFunc kFactories[] = {&MapObject::Create,
                                                                  &PlayerSpawnPoint::Create,
                                                                  &Room::Create,
                                                                  &Skybox::Create,
                                                                  &StaticCollisionObject::Create,
                                                                  &StaticGeomObject::Create,
                                                                  &Actor::Create,
                                                                  &Character::Create,
                                                                  &AICharacter::Create,
                                                                  &AICharacterSticky::Create,
                                                                  &AICharacterDropship::Create,
                                                                  &AICharacterGrunt::Create,
                                                                  &AICharacterRhino::Create,
                                                                  &AICharacterSentry::Create,
                                                                  &AICharacterSoldier::Create,
                                                                  &AICharacterGulpatron::Create,
                                                                  &PlayerCharacter::Create,
                                                                  &PlayerVariables::Create,
                                                                  &CutscenePlayer::Create,
                                                                  &Light::Create,
                                                                  &PathNode::Create,
                                                                  &Path::Create,
                                                                  &Mover::Create,
                                                                  &PickUp::Create,
                                                                  &Debris::Create,
                                                                  &DebrisTypeTemplate::Create,
                                                                  &WeaponTemplate::Create,
                                                                  &Projectile::Create,
                                                                  &ParticleManager::Create,
                                                                  &ScaleformMessageBox::Create,
                                                                  &ExplosionManager::Create,
                                                                  &ChargeOrbManager::Create,
                                                                  &TrophyManager::Create,
                                                                  &BaseTrigger::Create,
                                                                  &TriggerZone::Create,
                                                                  &Switch::Create,
                                                                  &PowerBox::Create,
                                                                  &AccumulationTrigger::Create,
                                                                  &CameraTrigger::Create,
                                                                  &ForceZone::Create,
                                                                  &PlayerCheckPoint::Create,
                                                                  &PlayerDeathZone::Create,
                                                                  &PlayerFudgeBox::Create,
                                                                  &Door::Create,
                                                                  &EndOfLevelGoal::Create,
                                                                  &CameraBounds::Create,
                                                                  &SpawnPoint::Create,
                                                                  &Crate::Create,
                                                                  &Slot::Create,
                                                                  &NPCharacter::Create,
                                                                  &HelpTextTrigger::Create,
                                                                  &ConversationTrigger::Create,
                                                                  &LetterboxTrigger::Create,
                                                                  &EnemyGenerator::Create,
                                                                  &EnemyDeathTrigger::Create,

                                                                  &Gate::Create,
                                                                  &Field::Create,
                                                                  &LaserField::Create,
                                                                  &ConversationManager::Create};
    return static_cast<int>(std::size(kFactories));
}
