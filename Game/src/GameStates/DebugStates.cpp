/*
 * Lets a developer pick a level or the shop from a text list. Entering the list either jumps
 * straight to a level named in the settings or fills the entries from the file; Update moves the
 * selection and acts on it, and Render draws the rows around it. The shop state follows its screen
 * by object id and hands control back to the list when that object is gone. Both states move the
 * input focus on entry and exit, since the list reads its keys only under its own focus.
 */
#include "GameStates/DebugStates.h"

#include "GameStates/LevelList.h"
#include "Input/vxInputActionMapper.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/geometry/Rect.h"
#include "hxcore/string/WideString.h"
#include "hxgame/Objects/Object.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxrender/Font/TextRenderable.h"

namespace {

constexpr const char* kLevelList = "levels.txt";
constexpr std::uint32_t kActionConfirm = 1054;

} // namespace

void DebugLevelSelectState::Enter()
{
    mpOwner->SetInputFocus(VexaroonApp::kFocusDebugList);
    mSelection = 0;
    GameSettings& settings = *mpOwner->GetGameSettings();
    // A level already named in the settings skips the list. The entries stay empty, so Update and
    // Render have nothing to do until the switch.
    if (settings.GetLevelFileName()[0] != '\0') {
        settings.SetCurrentLevelName(settings.GetLevelFileName());
        ChangeState("LevelLoadState");
        return;
    }
    FileManager& files = FileManager::GetInstance();
    void* buffer = nullptr;
    std::uint32_t size = 0;
    if (!files.FileExists(kLevelList) || !files.LoadFile(kLevelList, &buffer, 0, 16, 0, 0, &size)) {
        ChangeState("FrontEndState");
        return;
    }
    mEntries = SplitLevelList(static_cast<const char*>(buffer), size);
    // The shop goes in last, so the last index means the shop and the list has an entry even when
    // the file is empty. With three levels it is index 3.
    mEntries.emplace_back(kShopEntry);
    // The entries are strings with their own copies, so the buffer can go.
    files.UnloadFile(&buffer);
}

void DebugLevelSelectState::Update(float)
{
    const vxInputActionMapper* mapper = mpOwner->GetInputMapper();
    if (!mapper || mEntries.empty())
        return;
    // The check for an empty list comes first because size minus one would wrap to a huge index.
    const std::uint32_t last = static_cast<std::uint32_t>(mEntries.size() - 1);
    if (mapper->IsPressed(kActionArrowUp, VexaroonApp::kFocusDebugList)) {
        // The selection wraps at both ends: with last at 3, up from 0 gives 3 and down from 3
        // gives 0.
        mSelection = mSelection == 0 ? last : mSelection - 1;
    } else if (mapper->IsPressed(kActionArrowDown, VexaroonApp::kFocusDebugList)) {
        mSelection = mSelection == last ? 0 : mSelection + 1;
    } else if (mapper->IsPressed(kActionConfirm, VexaroonApp::kFocusDebugList)) {
        if (mSelection == last) {
            ChangeState("ShopState");
        } else {
            mpOwner->GetGameSettings()->SetCurrentLevelName(mEntries[mSelection].c_str());
            ChangeState("LevelLoadState");
        }
    }
}

void DebugLevelSelectState::Render()
{
    TextRenderable* font = mpOwner->GetDebugFont();
    if (!font)
        return;
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        // The selected row stays at 360 and the list scrolls past it: with selection 2, entry 0 is
        // at 400 and entry 3 at 340. Converting before subtracting keeps the difference signed.
        const float y = 360.0f + 20.0f * (static_cast<float>(mSelection) - static_cast<float>(i));
        const bool selected = i == mSelection;
        const Colour colour = selected ? Colour(255, 255, 255, 255) : Colour(75, 75, 75, 255);
        font->Print(WideString(mEntries[i].c_str()), Rect(Vector3(640.0f, y, 0.0f), 200.0f, 30.0f), colour, 9, 1);
    }
}

void DebugLevelSelectState::Exit()
{
    mEntries.clear();
    mpOwner->SetInputFocus(VexaroonApp::kFocusGameplay);
}

void ShopState::Enter()
{
    mpOwner->SetInputFocus(VexaroonApp::kFocusMenus);
    hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance();
    hxGame::ObjectRef<hxGame::Object> shop =
        objects ? objects->CreateObjectByName("ShopScreen", "Shop", 0) : hxGame::ObjectRef<hxGame::Object>();
    if (!shop.IsValid()) {
        hxCore::Print("Warning: no shop screen to show\n");
        // The id is still 0, so the next Update leaves the state.
        return;
    }
    // Update and Exit look the screen up by id, as it may be destroyed between frames.
    mShop = shop.GetId();
    shop->SetActive(1);
}

void ShopState::Update(float)
{
    // The shop screen destroys itself when the player leaves it.
    hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance();
    if (objects && mShop != 0 && objects->ObjectExists(mShop))
        return;
    mShop = 0;
    ChangeState(0u);
}

void ShopState::Exit()
{
    hxGame::ObjectManager* objects = hxGame::ObjectManager::GetInstance();
    // The state can be left while the screen is still open, and then the screen is destroyed here.
    if (objects && mShop != 0 && objects->ObjectExists(mShop))
        objects->DestroyObjectById(mShop);
    mShop = 0;
    // Replaces the request of no state made by Update, so the list comes back in the same switch.
    ChangeState("DebugLevelSelect");
    mpOwner->SetInputFocus(VexaroonApp::kFocusDebugList);
}
