/*
 * Registers the bare test enemy and writes the type lines a level needs to place one, with the
 * caller's properties ending the last line.
 */
#include "TestEnemy.h"

namespace hxTest {

HX_REGISTER_CLASS(TestEnemy, AICharacter, nullptr)

std::string TestEnemy::Types(const std::string& properties)
{
    return "type PickUpCoin PickUp PickUpType=0 PickUpValue=1\n"
           "type PickUpChargerSmall PickUp PickUpType=1 PickUpValue=10\n"
           "type PickUpChargerLarge PickUp PickUpType=2 PickUpValue=30\n"
           "type test_enemy TestEnemy PhysicsMode=1 CollisionWDH=0.8,1,0.9 " +
           properties + "\n";
}

} // namespace hxTest
