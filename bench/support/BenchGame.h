#pragma once

#include "ScratchDir.h"

#include <memory>
#include <vector>

class PlayerCharacter;
class VexaroonApp;
namespace hxPhysics {
class IPhysicsWorld;
}
namespace hxTest {
class ScriptedPad;
}

namespace hxBench {

// The headless game, quiet, on a level compiled from its description into a scratch folder: null
// devices, the fake movie kit, pad 0 scripted by the bench, frames of a fixed 1/60 s. Made, it has run
// two seconds, so the hero has fallen from its spawn point and stands.
class BenchGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit BenchGame(const char* level);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // False when the level did not build or has no hero (logged to stderr).
    bool IsReady() const;
    PlayerCharacter* Hero() const;
    hxPhysics::IPhysicsWorld& World() const;
    // Pad 0's left stick, -1..1, as the next frames read it.
    void SetStickX(float x);
    void Frame(int count = 1);

private:
    hxTest::ScratchDir mDir;
    std::vector<const char*> mArguments{"vexaroon", "-headless"};
    std::unique_ptr<VexaroonApp> mApp;
    hxTest::ScriptedPad* mpPad = nullptr; // owned by the game's input manager
};

} // namespace hxBench
