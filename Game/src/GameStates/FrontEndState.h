#pragma once

#include "Level/LevelInfo.h"
#include "VexaroonApp.h"
#include "hxgame/Objects/ObjectRef.h"

#include <memory>

class Effect;
class FrontEndMenus;
class Room;
struct PakPair;

// The front-end menus, run in a physics world of their own.
class FrontEndState : public VexaroonApp::AppState {
public:
    FrontEndState();
    ~FrontEndState() override;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

    void SetEntryReason(std::int32_t reason) { mEntryReason = reason; }
    std::int32_t GetEntryReason() const { return mEntryReason; }
    FrontEndMenus* GetMenus() const { return mpMenus.get(); }

    // The menus' lighting: the scene's post effect, and the base the debug post effect returns to.
    void CreateLightingEffect();
    void ReleaseLightingEffect();
    Effect* GetLightingEffect() const { return mLightingEffect; }

private:
    void CreateRoom();

    PakPair* mpMenuPaks = nullptr;
    hxGame::ObjectRef<Room> mRoom;
    LevelInfo mLevelInfo;
    std::unique_ptr<FrontEndMenus> mpMenus;
    Effect* mLightingEffect = nullptr;
    std::int32_t mLightingLoaded = 0;
    std::int32_t mEntryReason = 0;
};
