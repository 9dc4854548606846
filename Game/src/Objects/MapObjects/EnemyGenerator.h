#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Actor/Actor.h"
#include "UI/InLevelMovie.h"

#include <cstdint>
#include <vector>

class Path;

// A destructible machine that makes enemies below itself, one every EnemySpawnRate seconds while
// fewer than MaxEnemySpawn of them live and nothing but the floor, crates or plain actors stands in
// the 10 units below. After EnemySpawnLimit enemies it stops, or goes on for ever with its second
// type. The count of enemies made travels with the room's snapshots; the enemies it made are known
// again by their names, "<generator>_no_<n>". A health bar floats over it; blown up, it gives charge
// orbs and leaves a broken prop.
class EnemyGenerator : public Actor {
    HX_CLASS(EnemyGenerator)

public:
    static constexpr const char* kHealthMovie = "enemy_gen_health.ffx";
    static constexpr const char* kSpawnAnimation = "lvlobj_enemy_gen_anim";
    static constexpr float kHealthBarWidth = 148.0f;
    static constexpr float kHealthBarHeight = 36.0f;
    // The bar's top-left from the generator's projection, in reference pixels.
    static constexpr float kHealthBarLeft = 96.0f;
    static constexpr float kHealthBarRaise = 64.0f;
    static constexpr float kStartHealth = 100.0f;
    static constexpr float kClearance = 10.0f;
    static constexpr float kSpawnDrop = 1.5f;
    static constexpr uint32_t kSpawnSound = 44;
    static constexpr uint32_t kExplodeSound = 43;
    static constexpr int32_t kExplosionPool = 10;
    static constexpr float kOrbSpread = 0.5f;
    static constexpr float kWakeRadius = 3.0f;
    // A player blast this close that destroys the generator starts the hero's own countdown.
    static constexpr float kPlayerChainDistance = 2.0f;

    static void DeclareProperties(hxGame::Serialiser<EnemyGenerator>& table);

    EnemyGenerator();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void Explode(const Vector3& centre) override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    int32_t GetNumEnemiesSpawned() const { return NumEnemiesSpawned; }
    const std::vector<uint32_t>& GetSpawnedEnemies() const { return mSpawnedEnemies; }
    int32_t GetOrbCount() const { return mOrbCount; }
    // The path sentries it makes patrol; null when the record names none or no live path.
    Path* GetDefaultPath();
    const InLevelMovie& GetHealthBar() const { return mHealthBar; }
    const CharacterAnimator& GetAnimator() const { return mAnimator; }

private:
    // Which type a refusal is remembered for.
    enum SpawnType : int32_t { kFirstType = 0, kSecondType = 1 };

    void UpdateHealthBar();
    // Ids of spawned enemies that are gone or dead leave the list.
    void ForgetGoneEnemies();
    void SpawnEnemy();
    // Nothing but the floor, crates and plain actors in the 10 units below.
    bool IsSpaceBelowClear() const;
    // The enemies of the room that carry this generator's spawn names, when it knows of none.
    void AdoptSpawnedEnemies();
    void PlaySpawnSound() const;

    CharacterAnimator mAnimator;
    uint32_t EnemySpawnType = 0;
    uint32_t EnemySpawnSecondType = 0;
    int32_t MaxEnemySpawn = 0;
    float EnemySpawnRate = 0.0f;
    int32_t EnemySpawnLimit = 0;
    int32_t OrbSpawnPlayerClose = 0;
    int32_t OrbSpawnPlayer = 0;
    int32_t OrbSpawnNormal = 0;
    int32_t mOrbCount = 0;
    int32_t mHitClose = 0;
    std::vector<uint32_t> mSpawnedEnemies;
    float mSpawnTimer = 0.0f;
    int32_t NumEnemiesSpawned = 0;
    float mInitialHealth = kStartHealth;
    InLevelMovie mHealthBar;
    uint32_t BrokenProp = 0;
    hxGame::ObjectRef<Path> EnemySpawnDefaultPath;
    // A type that made nothing, or no enemy, is not tried again; a taken name is reported once;
    // a name too long for one number is too long for every later one.
    bool mTypeRefused[2] = {false, false};
    bool mTakenNameLogged = false;
    bool mWrongPathLogged = false;
    bool mCannotName = false;

    static InLevelMovie::SharedDefinition sHealthMovie;
};
