#include "Characters/AI/AICharacterDropship.h"

#include "Characters/AI/DropshipStates.h"
#include "Characters/AI/SpawnedEnemy.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsObject.h"

#include <cstdio>

HX_REGISTER_CLASS(AICharacterDropship, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterDropship)

const char* const AICharacterDropship::kAnimationNames[kAnimationCount] = {"dropper_hit", "dropper_idle",
                                                                           "dropper_squeeze", "dropper_turn"};

namespace {

constexpr float kBodyWidth = 0.5f;
constexpr float kBodyHeight = 1.0f;
// The player, plain actors and movables: a flyer passes through the floor.
constexpr uint16_t kDropshipMask = 76;
// Sentries keep their own facing, as sticky enemies do.
// Where a dropped enemy appears, from the dropship's position.
const Vector3 kDropOffset(0.1f, -1.95f, 0.0f);

} // namespace

void AICharacterDropship::DeclareProperties(hxGame::Serialiser<AICharacterDropship>& table)
{
    using T = AICharacterDropship;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("Path", &T::mPath, "Path", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, PathNode>>("DropNode", &T::mDropNode, "PathNode", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("EnemySpawnDefaultPath", &T::mEnemySpawnDefaultPath, "Path",
                                                          "none"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("EnemySpawnType", &T::mEnemySpawnType, "AICharacter", "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("EnemySpawnRate", &T::mEnemySpawnRate, 1.0f, 0.0f, 3600.0f, "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("EnemySpawnQuantity", &T::mEnemySpawnQuantity, 3, 0, 100, "none"));
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("StartTrigger", &T::mStartTrigger, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("StartTriggerOnActivate", &T::mStartTriggerOnActivate, 0, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("DropDelay", &T::mDropDelay, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("AlreadyActivated", &T::mAlreadyActivated, 0, "HIDDEN"));
    table.Add(
        std::make_unique<Serialise_VECTOR3<T>>("InitialPosition", &T::mInitialPosition, 0.0f, 0.0f, 0.0f, "HIDDEN"));
}

AICharacterDropship::AICharacterDropship() { mTurnSpeed = kTwoPi; }

void AICharacterDropship::OnCreate()
{
    std::snprintf(MeshName, sizeof MeshName, "%s", kMeshName);
    CollisionWDH.x = kBodyWidth;
    CollisionWDH.y = kBodyHeight;
    mCollisionGroup = CollisionGroups::kCharacter;
    mCollisionMask = kDropshipMask;
    AICharacter::OnCreate();
    mCollisionSpheres.clear();
    mCollisionSpheres.push_back({1.5f * Scale.x, Vector3(0.0f, 2.1f * Scale.y, 0.0f)});
    mCollisionSpheres.push_back({1.5f * Scale.x, Vector3(0.0f, 1.4f * Scale.y, 0.0f)});
    mCollisionSpheres.push_back({0.4f * Scale.x, Vector3(-2.3f * Scale.x, 1.05f * Scale.y, 0.0f)});
    mCollisionSpheres.push_back({0.4f * Scale.x, Vector3(2.3f * Scale.x, 1.05f * Scale.y, 0.0f)});
    FindStartTrigger();
    FindPath();
    mEnemySpawnDefaultPath.Resolve();
    GameObjects::CheckedAs<Path>(mEnemySpawnDefaultPath.GetPointer(), *this, "EnemySpawnDefaultPath",
                                 mDefaultPathClassLogged);
    mStateMachine.Initialise(this);
    mStateMachine.AddState("Idle", new DropshipStateIdle);
    mStateMachine.AddState("Following Path", new DropshipStateFollowingPath);
    SetExplodeImmediately(true);
    mInitialPositionApplied = false;
}

void AICharacterDropship::OnActivate()
{
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(mBody.get());
    if (body != nullptr)
        body->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
    BaseTrigger* trigger = FindStartTrigger();
    if (const Path* path = FindPath(); trigger != nullptr && path != nullptr) {
        trigger->AddListener(hxGame::ObjectRef<MapObject>(this), mStartTriggerOnActivate, 0);
        mDropNode.Resolve();
        if (GameObjects::CheckedAs<PathNode>(mDropNode.GetPointer(), *this, "DropNode", mDropNodeClassLogged))
            mDropNodeIndex = path->FindNode(mDropNode);
    }
    if (mAlreadyActivated == 0) {
        mStateMachine.ChangeState("Idle");
        mInitialPosition = Position;
    }
    if (!mInitialPositionApplied) {
        mInitialPositionApplied = true;
        Position = mInitialPosition;
        if (mBody)
            mBody->SetTransform(Matrix44::MakeTranslation(mInitialPosition));
    }
    mModelYaw = kPi;
    SetCullable(0);
}

void AICharacterDropship::OnDeactivate()
{
    BaseTrigger* trigger = FindStartTrigger();
    if (trigger != nullptr && FindPath() != nullptr)
        trigger->RemoveListener(hxGame::ObjectRef<MapObject>(this));
    // The flight goes on when the room comes back; its sounds do not play on meanwhile.
    if (IsInState("Following Path"))
        static_cast<DropshipStateFollowingPath*>(mStateMachine.GetCurrentState())->StopLoops();
    AICharacter::OnDeactivate();
}

void AICharacterDropship::OnDestroy()
{
    mPath.Reset();
    mEnemySpawnDefaultPath.Reset();
    mDropNode.Reset();
    mStartTrigger.Reset();
    mStateMachine.Shutdown();
    AICharacter::OnDestroy();
}

void AICharacterDropship::Update(float dt)
{
    // Started, it stands frozen through its delay.
    if (mAlreadyActivated != 0 && mDropDelay > 0.0f) {
        mDropDelay -= dt;
        return;
    }
    AICharacter::Update(dt);
    mStateMachine.Update(dt);
    UpdateDeath(dt);
}

void AICharacterDropship::WriteState(hxCore::IOStream& out) const
{
    Actor::WriteState(out);
    out.Printf("\t\t<Variable Name=\"Enemies Dropped\" Type=\"Int\" Value=\"%i\" />\n", mEnemiesDropped);
    out.Printf("\t\t<Variable Name=\"Current Node\" Type=\"Int\" Value=\"%i\" />\n", mCurrentNode);
}

void AICharacterDropship::ReceiveMessage(uint32_t)
{
    if (mAlreadyActivated != 0)
        return;
    mAlreadyActivated = 1;
    mStateMachine.ChangeState("Following Path");
}

void AICharacterDropship::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    AICharacter::TakeDamage(damage, kind, falloff);
    PlayLevelSound3D(kSoundHit, Position);
}

Path* AICharacterDropship::FindPath()
{
    mPath.Resolve();
    Path* path = GameObjects::CheckedAs<Path>(mPath.GetPointer(), *this, "Path", mPathClassLogged);
    return path != nullptr && path->hxGame::Object::IsDead() == 0 ? path : nullptr;
}

BaseTrigger* AICharacterDropship::FindStartTrigger()
{
    BaseTrigger* trigger = BaseTrigger::ResolveReference(mStartTrigger, *this, "StartTrigger");
    return trigger != nullptr && trigger->hxGame::Object::IsDead() == 0 ? trigger : nullptr;
}

PathNode* AICharacterDropship::FindNode(int32_t index)
{
    Path* path = FindPath();
    if (path == nullptr)
        return nullptr;
    hxGame::ObjectRef<PathNode> ref = path->GetNode(index);
    PathNode* node = ref.Get();
    return node != nullptr && node->hxGame::Object::IsDead() == 0 ? node : nullptr;
}

void AICharacterDropship::DropEnemy()
{
    ++mEnemiesDropped;
    if (mDropsRefused)
        return;
    char name[hxGame::Object::kNameSize];
    if (!GameObjects::FormatName(name, "%s_P_%d", GetName(), mEnemiesDropped)) {
        mDropsRefused = true;
        return;
    }
    if (!GameObjects::IsNameFree(name, *this, mNameTakenLogged))
        return;
    MapObject* made =
        GameObjects::CreateChild(mEnemySpawnType, name, AICharacter::sClassId, *this, "EnemySpawnType", false);
    if (made == nullptr) {
        mDropsRefused = true;
        return;
    }
    Vector3 at = Position + kDropOffset;
    at.z = 0.0f;
    StartSpawnedEnemy(*static_cast<AICharacter*>(made), at,
                      GameObjects::CheckedAs<Path>(mEnemySpawnDefaultPath.GetPointer(), *this, "EnemySpawnDefaultPath",
                                                   mDefaultPathClassLogged));
}
