#pragma once

#include <cstdint>

// The collision groups of level bodies. Two bodies collide when the group of each has a bit in the
// mask of the other, so a pair that should meet needs its bits on both sides.
namespace CollisionGroups {

// Static geometry, doors and slot-held crates.
constexpr uint16_t kFloor = 1;
// Platforms met only from above.
constexpr uint16_t kOneWay = 2;
// Bodies a character pushes.
constexpr uint16_t kMovable = 4;
// Plain actors.
constexpr uint16_t kActor = 8;
// Characters: enemies and the like.
constexpr uint16_t kCharacter = 16;
// The hero.
constexpr uint16_t kPlayer = 64;
// Acid pools.
constexpr uint16_t kAcid = 0x4000;

// The mask level objects share: movables, characters, the player, debris and the rest, but neither
// the floor nor plain actors.
constexpr uint16_t kLevelMask = 0x35F4;
// Plain actors stand on the floor, and the floor holds them: each side adds the other's bit, or a
// dynamic actor falls through the level.
constexpr uint16_t kActorMask = kLevelMask | kFloor;
constexpr uint16_t kStaticMask = kLevelMask | kActor;
// What characters meet.
constexpr uint16_t kCharacterMask = 27727;

} // namespace CollisionGroups
