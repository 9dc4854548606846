#pragma once

#include "Characters/AI/AICharacter.h"

#include <string>

namespace hxTest {

// The least an enemy does: the common update and the death, nothing decided of its own.
class TestEnemy : public AICharacter {
    HX_CLASS(TestEnemy)

public:
    void Update(float dt) override
    {
        AICharacter::Update(dt);
        UpdateDeath(dt);
    }

    // The health and blast damage of a "test_enemy" unless a test says otherwise.
    static constexpr const char* kLife = "Health=10 MaxExplosionDamage=100";

    // The object types of the pick-ups every enemy carries, and "test_enemy" over this class with
    // the given properties; for a level description.
    static std::string Types(const std::string& properties);
};

} // namespace hxTest
