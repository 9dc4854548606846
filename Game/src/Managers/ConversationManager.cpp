#include "Managers/ConversationManager.h"

#include "hxgame/Objects/ObjectManager.h"

HX_REGISTER_CLASS(ConversationManager, hxGame::Object, nullptr)

ConversationManager::ConversationManager() = default;

ConversationManager::~ConversationManager() = default;

void ConversationManager::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
}

bool ConversationManager::StartConversation(const char* conversationName, const char* lineSet)
{
    (void)conversationName, (void)lineSet;
    return false;
}

bool ConversationManager::IsConversationRunning() const { return mMovieId != -1; }

void ConversationManager::Update(float seconds) { hxGame::Object::Update(seconds); }

const hxFlashUI::FUIValue* ConversationManager::OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                                       const hxFlashUI::FUIValue* arguments, std::uint32_t count)
{
    (void)movie, (void)method, (void)arguments, (void)count;
    return nullptr;
}
