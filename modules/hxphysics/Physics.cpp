/*
 * Supplies the physics module's start-up and shut-down hooks, both empty.
 */
#include "hxphysics/Physics.h"

namespace hxPhysics {

void InitModule() {}

void ShutdownModule() {}

} // namespace hxPhysics
