/*
 * Swaps the scene viewport between its normal post effect and a debug one. The setters and the
 * debug menu only change the wanted values, mActive and mMode; Update compares them with the
 * applied copies and touches the viewport or effect on a difference. Create has to load the effect
 * before Update does anything.
 */
#include "Debug/DebugPostEffect.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/DebugMenu/VarDirectory.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Renderer/ViewportBase.h"

namespace {

constexpr const char* kTechniques[DebugPostEffect::kModeCount] = {"Main", "UVDetective"};

} // namespace

DebugPostEffect::~DebugPostEffect() { FreeEffect(); }

void DebugPostEffect::FreeEffect()
{
    if (mDebugEffect)
        ResourceManager::GetInstance().Release(mDebugEffect);
    // Cleared so that the destructor after Release does not give the resource back twice.
    mDebugEffect = nullptr;
}

void DebugPostEffect::Create(ViewportBase*)
{
    // A repeated call keeps the loaded effect instead of taking a second reference.
    if (mDebugEffect)
        return;
    mDebugEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", kEffectFile));
    if (!mDebugEffect)
        hxCore::Print("WARNING:  No debug shader post effect found (postdebugshaders.kfx)..\n");
}

void DebugPostEffect::Release(ViewportBase* sceneViewport)
{
    // Without a recorded normal effect the viewport would be left on the freed debug effect.
    if (mShown && sceneViewport)
        sceneViewport->SetPostEffect(mNormalEffect);
    mShown = false;
    FreeEffect();
    mAppliedActive = false;
    mActive = false;
}

void DebugPostEffect::Update(ViewportBase* sceneViewport)
{
    if (!mDebugEffect)
        return;
    if (mActive != mAppliedActive) {
        mAppliedActive = mActive;
        // mShown changes only with a real swap, so Release knows whether the viewport is on the
        // debug effect.
        if (Effect* effect = mActive ? mDebugEffect : mNormalEffect; effect && sceneViewport) {
            sceneViewport->SetPostEffect(effect);
            mShown = mActive;
        }
    }
    // The upper bound keeps the index inside kTechniques. The technique is set even while the
    // debug effect is off.
    if (mMode != mAppliedMode && mMode < kModeCount) {
        mAppliedMode = mMode;
        mDebugEffect->SetTechnique(kTechniques[mMode]);
    }
}

void DebugPostEffect::RegisterDebugVariables(hxGame::VarDirectory& directory)
{
    directory.AddDirectory("Debug PostEffects", "");
    directory.ChangeDirectory("Debug PostEffects");
    directory.AddBool("Debug PostEffect Active", &mActive, false, "Activate the debug shader");
    directory.AddU32("Debug PostEffect Mode", &mMode, 0, 0, kModeCount - 1, 1, "Sets the debug mode for inspection");
    directory.SetValueLabelU32("Debug PostEffect Mode", 0, "0 - Depth Complexity Shader");
    directory.GoToRoot();
}
