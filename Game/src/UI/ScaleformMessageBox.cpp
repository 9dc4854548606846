#include "UI/ScaleformMessageBox.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Objects/Actor/GameObjects.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/string/StringManager.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstring>

HX_REGISTER_CLASS(ScaleformMessageBox, hxGame::Object, nullptr)

namespace {

// Without a hero no one is dead: the message shows.
bool IsPlayerDead()
{
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && player->IsDead();
}

} // namespace

ScaleformMessageBox::ScaleformMessageBox() = default;

ScaleformMessageBox::~ScaleformMessageBox() { Release(); }

ScaleformMessageBox* ScaleformMessageBox::Find() { return GameObjects::FindNamed<ScaleformMessageBox>(kObjectName); }

void ScaleformMessageBox::Display(const char* label)
{
    if (ScaleformMessageBox* box = Find())
        box->DisplayMessageBox(label);
}

void ScaleformMessageBox::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
    mResult.SetWideString(u"");
    VexaroonApp* app = VexaroonApp::GetInstance();
    mpFlashPlayer = app != nullptr ? app->GetFlashPlayer() : nullptr;
    if (mpFlashPlayer != nullptr)
        mpFlashPlayer->AddListener(this);
}

void ScaleformMessageBox::OnDestroy()
{
    Release();
    hxGame::Object::OnDestroy();
}

void ScaleformMessageBox::Release()
{
    // A Flash UI made anew since has forgotten its old listeners.
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (mpFlashPlayer != nullptr && app != nullptr && app->GetFlashPlayer() == mpFlashPlayer)
        mpFlashPlayer->RemoveListener(this);
    mpFlashPlayer = nullptr;
    mpPanel.reset();
    mQueue.clear();
}

void ScaleformMessageBox::DisplayMessageBox(const char* label)
{
    if (IsPlayerDead()) {
        hxCore::Print("Warning: Trying to display message box when player is Dead\n");
        return;
    }
    PlayLevelSound(kOpenSound);
    hxCore::Print("ScaleformMessageBox::DisplayMessageBox: %s\n", label);
    const std::uint32_t id = CRC32String(label);
    if (id != mLastLabelId && mQueue.size() < kQueueSize) {
        mQueue.emplace_back(label);
        mLastLabelId = id;
    }
    mFinished = false;
}

void ScaleformMessageBox::Update(float seconds)
{
    if (mpPanel) {
        mTimer += seconds;
        if (mFinished)
            RemovePanel();
    }
    if (!mQueue.empty() && mVisible && mTimer > kShortestShow) {
        mpPanel.reset();
        ShowMessage(mQueue.front().c_str());
        mQueue.pop_front();
    }
    if (mQueue.empty() && !mpPanel)
        mLastLabelId = 0;
}

void ScaleformMessageBox::ShowMessage(const char* label)
{
    StringManager& strings = StringManager::GetInstance();
    if (!strings.HasString(label, -1)) {
        // The timer is left alone: it runs only while a panel shows, so zeroed it would hold every
        // later label back.
        hxCore::Print("Warning: Invalid Label for string!\n");
        return;
    }
    strings.GetString(mMessageText, label, -1);
    mResult.SetWideString(mMessageText.GetBuffer() != nullptr ? mMessageText.GetBuffer() : u"");
    mpPanel = std::make_unique<HUDMessagePanel>();
    mTimer = 0.0f;
    // No movie would ever report its end.
    if (mpPanel->GetMovie() == nullptr)
        mFinished = true;
}

// Idle again, finished or closed alike: the next label shows at once.
void ScaleformMessageBox::RemovePanel()
{
    PlayLevelSound(kCloseSound);
    mpPanel.reset();
    mFinished = false;
    mTimer = kIdleTime;
}

void ScaleformMessageBox::Close()
{
    // Labels waiting behind a hidden box go too: none is left to flash up once it shows again.
    mQueue.clear();
    if (mpPanel)
        RemovePanel();
    mFinished = true;
}

void ScaleformMessageBox::SetMovieVisible(bool show)
{
    if (mpPanel)
        mpPanel->SetVisible(show);
    mVisible = show;
}

const hxFlashUI::FUIValue* ScaleformMessageBox::OnCall(hxFlashUI::FUIMovie*, const char* method,
                                                       const hxFlashUI::FUIValue*, std::uint32_t)
{
    if (std::strcmp(method, "GetMessageBoxString") == 0)
        return &mResult;
    if (std::strcmp(method, "MessageBoxFinished") == 0 && mpPanel)
        mFinished = true;
    return nullptr;
}
