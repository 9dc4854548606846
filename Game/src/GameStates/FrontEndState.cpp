#include "GameStates/FrontEndState.h"

#include "UI/ScreenStandIns.h"
#include "hxrender/Camera/OrbitCamera.h"

FrontEndState::FrontEndState() = default;
FrontEndState::~FrontEndState() = default;

void FrontEndState::Enter()
{
    mpOwner->RecreateFlashUI();
    mpOwner->SetInputFocus(VexaroonApp::cFocusMenus);
    mpOwner->CreatePhysicsWorld();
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
    mpOwner->DestroyPhysicsWorld();
    mpOwner->SetInputFocus(VexaroonApp::cFocusGameplay);
}
