#pragma once

#include "Characters/AI/AICharacter.h"
#include "hxcore/StateMachine.h"

#include <cstdint>

class BaseTrigger;
class Path;
class PathNode;

// A large flying carrier. It hovers still until its trigger starts it, then flies along its path by
// chasing a guide point that moves along the path, stops over its drop node to squeeze out enemies
// of its type one after another, and flies on to the end of the path (or round a looping path for
// ever). It drops its quantity once in its life, however many of the dropped are still about. Shot
// down, it explodes without waiting to come to rest.
class AICharacterDropship : public AICharacter {
    HX_CLASS(AICharacterDropship)

public:
    using StateMachine = hxGame::StateMachine<AICharacterDropship>;

    enum Animation : int32_t { kAnimHit = 0, kAnimIdle = 1, kAnimSqueeze = 2, kAnimTurn = 3 };
    static constexpr int32_t kAnimationCount = 4;
    static const char* const kAnimationNames[kAnimationCount];
    static constexpr const char* kMeshName = "dropship_mesh.mdl";

    // Entries of the level's positional sound table.
    static constexpr uint32_t kSoundFlightLoop = 10;
    static constexpr uint32_t kSoundExpel = 11;
    static constexpr uint32_t kSoundHit = 12;
    static constexpr uint32_t kSoundHoverLoop = 13;

    static void DeclareProperties(hxGame::Serialiser<AICharacterDropship>& table);

    AICharacterDropship();

    // Object and actor operations.
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    // Any message starts it, once.
    void ReceiveMessage(uint32_t messageId) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    bool IsInState(const char* name) const { return mStateMachine.IsInState(name); }
    int32_t GetEnemiesDropped() const { return mEnemiesDropped; }
    int32_t GetCurrentNode() const { return mCurrentNode; }
    int32_t GetDropNodeIndex() const { return mDropNodeIndex; }

private:
    friend class DropshipStateIdle;
    friend class DropshipStateFollowingPath;

    // The live objects the record's references name; null for none, a dead one or one of another
    // class (logged once each).
    Path* FindPath();
    BaseTrigger* FindStartTrigger();
    // The live node of the path at that index; null outside the path.
    PathNode* FindNode(int32_t index);
    // Makes the next enemy below the dropship; the drop counts whether or not one could be made.
    void DropEnemy();

    StateMachine mStateMachine;
    hxGame::ObjectRef<Path> mPath;
    hxGame::ObjectRef<Path> mEnemySpawnDefaultPath;
    hxGame::ObjectRef<PathNode> mDropNode;
    uint32_t mEnemySpawnType = 0;
    float mEnemySpawnRate = 0.0f;
    float mDropDelay = 0.0f;
    int32_t mEnemySpawnQuantity = 0;
    hxGame::ObjectRef<BaseTrigger> mStartTrigger;
    int32_t mStartTriggerOnActivate = 1;
    int32_t mAlreadyActivated = 0;
    int32_t mDropNodeIndex = -1;
    int32_t mCurrentNode = -1;
    int32_t mEnemiesDropped = 0;
    bool mInitialPositionApplied = false;
    // Drops that cannot be made (a name too long, a type that makes nothing of its class) are not
    // tried again.
    bool mDropsRefused = false;
    bool mNameTakenLogged = false;
    bool mPathClassLogged = false;
    bool mDefaultPathClassLogged = false;
    bool mDropNodeClassLogged = false;
};
