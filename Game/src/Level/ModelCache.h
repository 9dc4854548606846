#pragma once

class DisplayDevice;
class Model;

// One shared model per file name for actors that share theirs. Models live until the next Clear,
// which rooms run when they deactivate and the level state when the level ends.
namespace ModelCache {

// Null when either argument is missing; every caller of one name gets the same instance.
Model* Get(DisplayDevice* device, const char* name);
void Clear();
unsigned GetCount();

} // namespace ModelCache
