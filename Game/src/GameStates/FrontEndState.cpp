#include "GameStates/FrontEndState.h"

#include "UI/ScreenStandIns.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Renderer/Viewport.h"

namespace {

constexpr const char* cLightingEffect = "deferredlighting.kfx";

} // namespace

FrontEndState::FrontEndState() = default;
FrontEndState::~FrontEndState() = default;

void FrontEndState::Enter()
{
    mpOwner->RecreateFlashUI();
    mpOwner->SetInputFocus(VexaroonApp::cFocusMenus);
    mpOwner->CreatePhysicsWorld();
    CreateLightingEffect();
    if (OrbitCamera* camera = mpOwner->GetGameCamera()) {
        camera->SetDistance(32.0f);
        camera->SetPitch(0.0f);
        camera->SetTarget(0.0f, 0.0f, 0.0f);
    }
    mpMenus = std::make_unique<FrontEndMenus>(mEntryReason);
    mpMenus->Update(0.0f);
    // Later entries open the main menu unless a switch operation names another.
    mEntryReason = 1;
}

void FrontEndState::Update(float dt)
{
    mpMenus->Update(dt);
    if (mpMenus->IsLevelChosen())
        mpOwner->StartLevelLoad();
}

void FrontEndState::Exit()
{
    mpMenus.reset();
    ReleaseLightingEffect();
    mpOwner->DestroyPhysicsWorld();
    mpOwner->SetInputFocus(VexaroonApp::cFocusGameplay);
}

void FrontEndState::CreateLightingEffect()
{
    if (mLightingLoaded)
        return;
    mLightingLoaded = 1;
    mLightingEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", cLightingEffect));
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(mLightingEffect);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(mLightingEffect);
}

void FrontEndState::ReleaseLightingEffect()
{
    if (!mLightingLoaded)
        return;
    mLightingLoaded = 0;
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(nullptr);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(nullptr);
    if (mLightingEffect)
        ResourceManager::GetInstance().Release(mLightingEffect);
    mLightingEffect = nullptr;
}
