/*
 * Takes the player from one door to its partner in another room. The check for the player only
 * sets mEntered, from a physics action; the next Update acts on it and clears it, so the room
 * change stays out of that callback. ChangeRoom resolves the partner first and touches the level
 * only when the whole route is valid. Exit side and exit speeds are read from the partner, while
 * the checkpoint belongs to the door entered.
 */
#include "Objects/MapObjects/Door.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Input/RumbleController.h"
#include "Level/LevelState.h"
#include "Level/Room.h"
#include "Objects/Triggers/CameraTrigger.h"
#include "UI/ScaleformMessageBox.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/geometry/Rect.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsAction.h"

HX_REGISTER_CLASS(Door, Actor, "Visible")
HX_REGISTER_PROPERTIES(Door)

namespace {

constexpr uint16_t kDoorGroup = 1;
// Groups 4, 16, 32, 128, 256, 1024, 4096 and 8192: never the player.
constexpr uint16_t kSideDoorMask = 13748;
// The boss is beaten and its cutscene is due: no door leads anywhere meanwhile.
constexpr int32_t kBossDefeatedCutscene = 5;
// Yaw angles in radians, three quarters and one quarter of a full turn, passed to SetFacing
// together so it has one for each direction.
constexpr float kFaceLeftYaw = 4.712389f;
constexpr float kFaceRightYaw = 1.5707964f;

} // namespace

void Door::DeclareProperties(hxGame::Serialiser<Door>& table)
{
    using T = Door;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOUNDS<T>>("Dimensions", &T::Dimensions, "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, Door>>("TargetDoor", &T::TargetDoor, "Door", "none"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("ExitSide", &T::ExitSide, "Left", "none",
                                                  "Left,0,Right,1,Top,2,Bottom,3,"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("OverridePlayerVar", &T::OverridePlayerVar, 0, "none"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("HoriPlayerSpeed", &T::HoriPlayerSpeed, 0.0f, -100.0f, 100.0f, "none"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("VertPlayerSpeed", &T::VertPlayerSpeed, 0.0f, -100.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("ControlDelay", &T::ControlDelay, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Checkpoint", &T::Checkpoint, 0, "none"));
}

Door::Door()
{
    mCollisionGroup = kDoorGroup;
    mCollisionMask = kSideDoorMask;
    mPhysicsAction = std::make_unique<PhysicsUpdateAction<Door>>(this, &Door::CheckPlayerInside);
}

void Door::OnCreate()
{
    // Size, physics kind and mask are set before Actor::OnCreate, so the base class already finds
    // the door's own values.
    CollisionWDH = Dimensions;
    PhysicsMode = hxPhysics::kKindStatic;
    // Top and bottom doors collide with nothing.
    mCollisionMask = ExitSide == kLeft || ExitSide == kRight ? kSideDoorMask : 0;
    mTargetDoorId = 0;
    Actor::OnCreate();
}

void Door::OnActivate()
{
    Actor::OnActivate();
    mTargetDoorId = TargetDoor.GetId();
}

// Tests the player's position as a single point against the door's width and height; depth plays
// no part. The flag stays set until Update, so a player who has moved on by then still goes
// through.
void Door::CheckPlayerInside(float)
{
    if (PlayerCharacter* player = GetPlayerCharacter())
        if (Rect(Position, Dimensions.x, Dimensions.y).ContainsPoint(player->GetPosition()))
            mEntered = 1;
}

void Door::Update(float seconds)
{
    Actor::Update(seconds);
    if (mEntered == 0)
        return;
    VexaroonApp* app = VexaroonApp::GetInstance();
    // The entry is dropped, not put off: mEntered is cleared below in this case too.
    if (app != nullptr && app->GetPendingCutscene() == kBossDefeatedCutscene) {
        hxCore::Print("Door usage cancelled due to game flow event.\n");
    } else {
        // The rooms are recorded before ChangeRoom switches any of them. The Checkpoint flag
        // itself is cleared only in ChangeRoom, so a door that leads nowhere keeps it.
        if (Checkpoint != 0) {
            ScaleformMessageBox::Display("cSTRING_CHECKPOINT");
            if (LevelState* level = PlayerCharacter::GetLevelState())
                level->SnapshotRooms();
        }
        ChangeRoom();
    }
    mEntered = 0;
}

// Moves a point by one full door size on the exit axis. From the centre that ends half a door
// beyond the edge: a door at x 10 with width 2 covers 9 to 11, and a right exit gives 12. The
// arriving player thus stands outside the partner and does not set it off.
Vector3 Door::TowardsExit(Vector3 position) const
{
    switch (ExitSide) {
    case kLeft: position.x -= Dimensions.x; break;
    case kRight: position.x += Dimensions.x; break;
    case kTop: position.y += Dimensions.y; break;
    case kBottom: position.y -= Dimensions.y; break;
    default: break;
    }
    return position;
}

// Looks the partner up by id and returns an empty reference if it is missing, dead or not a Door.
// The class check has to come before the static_cast.
hxGame::ObjectRef<Door> Door::GetTargetDoor()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectRef<hxGame::Object> found =
        manager != nullptr ? manager->FindObject(mTargetDoorId) : hxGame::ObjectRef<hxGame::Object>();
    hxGame::Object* object = found.Get();
    if (object != nullptr && !object->IsDead() && object->IsA(sClassId))
        return static_cast<Door*>(object);
    if (FirstRefusal()) {
        if (object == nullptr || object->IsDead())
            hxCore::Print("ERROR!  Door %s: TargetDoor names no object: the door leads nowhere\n", GetName());
        else
            hxCore::Print("ERROR!  Door %s: TargetDoor names %s, a %s, not a Door: the door leads nowhere\n", GetName(),
                          object->GetName(), object->GetClassName());
    }
    return {};
}

// Called on the partner, so the speeds and the delay are those of the door the player comes out
// of.
void Door::ApplyExitSettings()
{
    PlayerCharacter* player = GetPlayerCharacter();
    if (OverridePlayerVar == 0 || player == nullptr)
        return;
    const int32_t facing = player->GetFacing();
    // Turns the player only when facing against the exit speed, for example facing -1 with a speed
    // of 5. A speed of 0 keeps the facing.
    if ((facing == -1 && HoriPlayerSpeed > 0.0f) || (facing == 1 && HoriPlayerSpeed < 0.0f))
        player->SetFacing(-facing, false, kFaceLeftYaw, kFaceRightYaw);
    hxCore::Print("Door Exit Speed/Target: %f\n", HoriPlayerSpeed);
    // Target and current speed are set alike, so the player leaves at this speed with nothing left
    // to build up or lose.
    player->SetTargetHorizontalSpeed(HoriPlayerSpeed);
    player->SetHorizontalSpeed(HoriPlayerSpeed);
    player->SetSpeedLock(false);
    player->SetVerticalSpeed(VertPlayerSpeed, false);
    player->SuspendControl(ControlDelay);
}

// Returns false before anything in the level has changed if there is no level, player, partner or
// partner room. Past those tests the switch runs to the end.
bool Door::ChangeRoom()
{
    LevelState* level = PlayerCharacter::GetLevelState();
    if (level == nullptr) {
        HX_FATAL_CHECK(false, "Invalid State when changing room. Need to be in LevelState");
        return false;
    }
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr)
        return false;
    // Taken again from the property, so a target changed since activation is used.
    mTargetDoorId = TargetDoor.GetId();
    hxGame::ObjectRef<Door> partnerRef = GetTargetDoor();
    Door* partner = partnerRef.Get();
    if (partner == nullptr)
        return false;
    hxGame::ObjectRef<Room> room = partner->GetParent();
    if (room.Get() == nullptr) {
        if (FirstRefusal())
            hxCore::Print("ERROR!  Door %s: TargetDoor %s is in no room: the door leads nowhere\n", GetName(),
                          partner->GetName());
        return false;
    }

    VexaroonApp* app = VexaroonApp::GetInstance();
    if (RumbleController* rumble = app->GetRumbleController())
        rumble->StopMotors();
    // The old room goes off before the new one comes on. If both doors share a room, it therefore
    // ends up active.
    if (Room* current = level->GetCurrentRoom().Get())
        current->SetActive(0);
    room->SetActive(1);
    level->SetCurrentRoom(room);

    Vector3 destination = partner->GetPosition();
    if (partner->ExitSide == kLeft || partner->ExitSide == kRight) {
        // The height above this door's bottom edge carries over, up to the partner's top edge.
        const float rise = player->GetPosition().y - (Position.y - Dimensions.y * 0.5f);
        const float height = partner->Dimensions.y;
        // With this door's bottom edge at 3 and the player at 4, rise is 1. A partner centred at
        // 20 with height 6 spans 17 to 23, and the player arrives at 20 + 1 - 3 = 18, again 1
        // above the edge. A rise of 6 or more stops at 23.
        destination.y += rise < height ? rise - height * 0.5f : height * 0.5f;
    }
    destination = partner->TowardsExit(destination);
    partner->ApplyExitSettings();
    player->SetPosition(destination);
    // Clearing the flag makes the door a checkpoint for one passage only.
    if (Checkpoint != 0) {
        player->SaveRestartState(GetId());
        Checkpoint = 0;
    }
    if (PlayerCamera* camera = player->GetCamera())
        camera->Reset(player->GetCameraTarget());
    player->SetParent(room);
    player->StopAllParticles();
    // The player is placed here instead of walking in, so the camera zones around the destination
    // are entered explicitly.
    CameraTrigger::EnterZonesAt(destination, room.GetId());
    app->ClearGuidanceTargets();
    return true;
}
