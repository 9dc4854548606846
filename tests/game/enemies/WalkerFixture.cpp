/*
 * Starts a test level of grunts and rhinos whose figure and animations the fixture writes itself,
 * so that the tests know how long each animation lasts. StartWith puts the types before the
 * caller's objects, writes the files, and then switches the walkers off and on to make them load.
 * PutHero and Damage act on the level once it runs.
 */
#include "WalkerFixture.h"

#include "TestEnemy.h"

#include "hxgame/Objects/ObjectList.h"
#include "hxphysics/IPhysicsObject.h"

#include <utility>
#include <vector>

namespace hxTest {

std::string WalkerFixture::Types()
{
    return TestEnemy::Types(TestEnemy::kLife) +
           "type test_mite AICharacterGrunt PhysicsMode=1 Health=10 MaxExplosionDamage=100 MeshName=walker.mdl\n"
           "type test_rhino AICharacterRhino PhysicsMode=1 Health=100 MaxExplosionDamage=40 PlayerContactDamage=20 "
           "MeshName=walker.mdl\n";
}

void WalkerFixture::StartWith(const std::string& objects, int settleFrames)
{
    using G = AICharacterGrunt;
    using R = AICharacterRhino;
    StartTestLevel(std::string(kTestLevel) + Types() + objects,
                   {G::kWalkSound, G::kHitSound, G::kDeathSound, R::kChargeSound, R::kDeathSound, R::kWallSound,
                    R::kSpotSound, R::kBigSpotSound, R::kWalkSound});
    // A failed ASSERT leaves this method but not the test that called it, which then goes on
    // without the files below.
    ASSERT_NE(GetPlayerCharacter(), nullptr);
    mTestLevelDir->Write("model/walker.mdl", TwoJointModel());
    const std::pair<const char*, float> animations[] = {{"mite_walk", 1.0f},
                                                        {"mite_turn", kTurnLength},
                                                        {"mite_hit_01", kHitLength},
                                                        {"mite_hit_02", kHitLength},
                                                        {"rhino_walk", 1.0f},
                                                        {"rhino_turn", kTurnLength},
                                                        {"rhino_run", 1.0f},
                                                        {"rhino_spot_enemy", kSpotLength},
                                                        {"rhino_collide", kCollideLength}};
    for (const auto& [name, seconds] : animations)
        mTestLevelDir->Write(std::string("anim/") + name + ".ani", StillAnimation(seconds));
    // The figure and the animations load as a walker becomes active: the walkers put them on afresh.
    std::vector<hxGame::ObjectRef<hxGame::Object>> walkers;
    // The walkers are gathered first and switched after the walk, so nothing SetActive does to the
    // list can upset it.
    Objects().FindList(Actor::kExplodableList)->Walk([&](hxGame::ObjectRef<hxGame::Object>& object) {
        if (object->IsA(AICharacterGrunt::sClassId) || object->IsA(AICharacterRhino::sClassId))
            walkers.push_back(object);
    });
    for (hxGame::ObjectRef<hxGame::Object>& walker : walkers) {
        walker->SetActive(0);
        walker->SetActive(1);
    }
    Frame(settleFrames);
}

void WalkerFixture::PutHero(float x, float floorY)
{
    // A position is the middle of the body, so half the standing height is added to put the feet
    // on floorY.
    MoveTo(Hero(), Vector3(x, floorY + PlayerCharacter::kStandingHeight * 0.5f, 0.0f));
}

void WalkerFixture::Damage(Actor& target, float amount, std::int32_t kind)
{
    float falloff = 1.0f;
    // The addresses are those of local copies, so whatever is written through them does not reach
    // the caller.
    target.TakeDamage(&amount, &kind, &falloff);
}

} // namespace hxTest
