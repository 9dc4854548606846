/*
 * Builds the front end's scene and runs its menus until a level is chosen. Enter brings up the
 * Flash interface, physics world, packs, object types, room and lighting effect, and then the
 * menus on top of them. Update only drives the menus and passes a chosen level on to the owner.
 * Exit takes the pieces down with users before what they use, so a resource added to Enter needs
 * its matching place in Exit.
 */
#include "GameStates/FrontEndState.h"

#include "Level/PakPair.h"
#include "Level/Room.h"
#include "UI/ScreenStandIns.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Renderer/Viewport.h"

namespace {

constexpr const char* kLightingEffect = "deferredlighting.kfx";
constexpr const char* kMenuPaks = "pc_outgamemenus";
constexpr const char* kRoomPaks = "frontendmenu";
constexpr const char* kRoomInfo = "frontendmenu.inf";
constexpr const char* kObjectTypes = "vexaroon.omt";

} // namespace

FrontEndState::FrontEndState() = default;
FrontEndState::~FrontEndState() = default;

void FrontEndState::Enter()
{
    mpOwner->RecreateFlashUI();
    mpOwner->SetInputFocus(VexaroonApp::kFocusMenus);
    mpOwner->CreatePhysicsWorld();
    mpMenuPaks = LoadPakPair(kMenuPaks, nullptr);
    mLevelInfo.Load(kRoomInfo);
    // The pack, the level info and the object types all have to be in before CreateRoom, which
    // makes the room from them.
    PakPair* roomPaks = LoadPakPair(kRoomPaks, nullptr);
    hxGame::ObjectManager::GetInstance()->LoadMetaTypes(kObjectTypes);
    CreateRoom();
    CreateLightingEffect();
    if (mRoom.IsValid())
        mRoom->SetActive(1);
    // The room's own pack is only needed while it is made and activated.
    UnloadPakPair(roomPaks);
    if (OrbitCamera* camera = mpOwner->GetGameCamera()) {
        camera->SetDistance(32.0f);
        camera->SetPitch(0.0f);
        camera->SetTarget(0.0f, 0.0f, 0.0f);
    }
    // The entry reason is read once, here. It starts at 0 and is 1 for later entries unless
    // SetEntryReason is called in between.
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

// The menus go before the room, and the room is destroyed before the menu packs and the object
// types are unloaded.
void FrontEndState::Exit()
{
    mpMenus.reset();
    ReleaseLightingEffect();
    if (mRoom.IsValid())
        hxGame::ObjectManager::GetInstance()->DestroyObject(mRoom);
    // Drops the reference to the destroyed room, so the next Enter starts without one.
    mRoom = hxGame::ObjectRef<Room>();
    mLevelInfo.Unload();
    UnloadPakPair(mpMenuPaks);
    mpMenuPaks = nullptr;
    hxGame::ObjectManager::GetInstance()->UnloadMetaTypes();
    mpOwner->DestroyPhysicsWorld();
    mpOwner->SetInputFocus(VexaroonApp::kFocusGameplay);
}

void FrontEndState::CreateLightingEffect()
{
    if (mLightingLoaded)
        return;
    // The flag, not the pointer, guards both lighting methods. A load that gives null still
    // counts, so releasing it clears the post effects and skips only the resource release.
    mLightingLoaded = 1;
    mLightingEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", kLightingEffect));
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(mLightingEffect);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(mLightingEffect);
}

void FrontEndState::ReleaseLightingEffect()
{
    if (!mLightingLoaded)
        return;
    mLightingLoaded = 0;
    // The debug post effect and the viewport let go of the effect before it is released; otherwise
    // they could draw with a freed one.
    mpOwner->GetDebugPostEffect()->SetNormalPostEffect(nullptr);
    if (Viewport* scene = mpOwner->GetSceneViewport())
        scene->SetPostEffect(nullptr);
    if (mLightingEffect)
        ResourceManager::GetInstance().Release(mLightingEffect);
    mLightingEffect = nullptr;
}

void FrontEndState::CreateRoom()
{
    // The file names one room; a further entry would replace it.
    hxGame::ObjectManager& objects = *hxGame::ObjectManager::GetInstance();
    for (std::uint32_t i = 0; i < mLevelInfo.GetRoomCount(); ++i) {
        // The path is in force only while this room is created and named, so its resources are
        // looked up in its own pack. The pop runs even if creation fails, which keeps the path
        // stack balanced.
        ResourceManager::GetInstance().PushSearchPath(mLevelInfo.GetRoomPakName(i));
        mRoom = objects.CreateObjectByName("Room", mLevelInfo.GetRoomName(i), 0);
        if (mRoom.IsValid())
            mRoom->SetPakName(mLevelInfo.GetRoomPakName(i));
        ResourceManager::GetInstance().PopSearchPath();
    }
}
