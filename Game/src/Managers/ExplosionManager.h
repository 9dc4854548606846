#pragma once

#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

namespace hxCore {
class IOStream;
}

// The level's explosion manager ("ExplosionMgr"). Explosions are applied at once by the objects
// that explode and their effects come from the particle manager, so nothing is queued or pooled
// here: the manager only exists under its name for the level's lifetime.
class ExplosionManager : public hxGame::Object {
    HX_CLASS(ExplosionManager)

public:
    static constexpr const char* kObjectName = "ExplosionMgr";

    void OnCreate() override;
};

// Writes every map object's state as XML, names escaped, and logs how many were written.
void ExportObjectListXml(hxCore::IOStream& out);
