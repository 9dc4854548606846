#pragma once

namespace hxPhysics {

// The module's start-up and shut-down hooks; the physics module needs no set-up of its own.
void InitModule();
void ShutdownModule();

} // namespace hxPhysics
