// The operations that switch between the application's states.
#include "VexaroonApp.h"

#include "Analytics/PCAnalytics.h"
#include "GameStates/FrontEndState.h"
#include "GameStates/SaveGameState.h"
#include "SaveGame/SaveGameManager.h"

// Moves the application between states by handing a state's name to ChangeState, with
// mPendingCutscene deciding between cutscene and normal flow. The methods that leave or finish a
// level first give the front end an entry reason, if that state exists.
void VexaroonApp::StartLevelLoad() { ChangeState(mPendingCutscene == 1 ? "CutsceneState" : "LevelLoadState"); }

void VexaroonApp::ReturnToFrontEnd()
{
    if (mpAnalytics)
        mpAnalytics->Flush();
    PrepareStateChange();
    ChangeState("FrontEndState");
}

void VexaroonApp::QuitLevelToFrontEnd()
{
    if (mpFrontEndState)
        mpFrontEndState->SetEntryReason(2);
    ReturnToFrontEnd();
}

void VexaroonApp::OnLevelComplete()
{
    const std::int32_t p = mPendingCutscene;
    std::int32_t reason = 6;
    if (p == 6)
        reason = 7;
    else if (p == 2)
        reason = 3;
    else if (p == 3)
        reason = 4;
    // The values 2 to 4 lead to the cutscene. A 4 matches no branch above, so it goes there with
    // reason 6.
    const bool toCutscene = p >= 2 && p <= 4;
    const char* target = toCutscene ? "CutsceneState" : "FrontEndState";
    if (mpFrontEndState)
        mpFrontEndState->SetEntryReason(reason);
    if (IsAutoSaveEnabled()) {
        PrepareStateChange();
        // The target becomes the save state's return state instead of being requested here.
        RunSaveOperation(eSaveGameOp_AutoSave, target);
    } else if (!toCutscene) {
        ReturnToFrontEnd();
    } else {
        ChangeState(target);
    }
}

void VexaroonApp::RunSaveOperation(std::uint32_t operation, const char* returnState)
{
    if (mpSaveGameState) {
        mpSaveGameState->SetOperation(operation);
        mpSaveGameState->SetReturnState(returnState);
    }
    ChangeState("SaveGameState");
}
