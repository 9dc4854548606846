#pragma once

namespace hxPhysics {

// Sends Bullet's allocation hooks to the engine heap. Runs its work once per process; everything that
// can make the first Bullet allocation (primitives, worlds) calls it first, so no block is ever freed
// through a hook other than the one that allocated it.
void RouteBulletMemory();

} // namespace hxPhysics
