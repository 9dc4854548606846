#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <functional>

// A small registered class family for tests, fuzzing and benchmarks:
// hxGame::Object <- SampleBase <- SampleAllKinds <- SampleLeaf.
namespace hxSample {

// Counts the hooks the object manager calls; OnUpdate lets a test act from inside the update pass.
class SampleBase : public hxGame::Object {
    HX_CLASS(SampleBase)

public:
    static void DeclareProperties(hxGame::Serialiser<SampleBase>& table);

    void Update(float seconds) override;
    void Render() override { ++mRenders; }
    void DebugRender(float) override { ++mDebugRenders; }
    void OnActivate() override { ++mActivations; }
    void OnDeactivate() override { ++mDeactivations; }
    void OnCreate() override { ++mCreates; }
    void OnDestroy() override { ++mDestroys; }
    void SetDebugRendered(int on) { mDebugRender = on; }

    float mSpeed = 0.0f;
    int32_t mCount = 0;

    std::function<void(SampleBase&)> mOnUpdate;
    int mUpdates = 0;
    int mRenders = 0;
    int mDebugRenders = 0;
    int mActivations = 0;
    int mDeactivations = 0;
    int mCreates = 0;
    int mDestroys = 0;
};

// One property of every kind. OnCreate notes whether its target could be found by then.
class SampleAllKinds : public SampleBase {
    HX_CLASS(SampleAllKinds)

public:
    static void DeclareProperties(hxGame::Serialiser<SampleAllKinds>& table);

    void OnCreate() override;

    int32_t mFlag = 0;
    int32_t mMode = 0;
    char mModel[64] = {};
    char mLabel[32] = {};
    char mTag[8] = {};
    Vector3 mOffset{0.0f, 0.0f, 0.0f};
    Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vector3 mSize{0.0f, 0.0f, 0.0f};
    Colour mTint;
    hxGame::ObjectRef<SampleBase> mTarget;
    uint32_t mSpawnClass = 0;

    bool mTargetFoundOnCreate = false;
};

// A class with no properties of its own, below one that has them.
class SampleLeaf : public SampleAllKinds {
    HX_CLASS(SampleLeaf)
};

} // namespace hxSample
