/*
 * Each update measures the hero's distance, then either hides the bubble or reads the help button
 * and places the bubble.
 */
#include "Objects/Triggers/TalkPoint.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Input/vxInputActionMapper.h"
#include "Managers/ConversationManager.h"
#include "Objects/Actor/GameObjects.h"
#include "VexaroonApp.h"

bool StartLevelConversation(const char* conversationName, const char* lineSet)
{
    auto* conversations = GameObjects::FindNamed<ConversationManager>(ConversationManager::kObjectName);
    return conversations != nullptr && conversations->StartConversation(conversationName, lineSet);
}

bool TalkPoint::Update(const Vector3& position, float radius, const char* conversationName, const char* lineSet)
{
    const PlayerCharacter* hero = GetPlayerCharacter();
    // The comparison is strict and negated: a hero exactly at the radius is out of range, and so
    // is a distance that is not a number.
    if (hero == nullptr || !(Length(hero->GetPosition() - position) < radius)) {
        mBubble.Hide();
        return false;
    }
    const VexaroonApp* app = VexaroonApp::GetInstance();
    const vxInputActionMapper* input = app != nullptr ? app->GetInputMapper() : nullptr;
    if (input != nullptr && input->IsPressed(kActionHelpBox, VexaroonApp::kFocusGameplay))
        StartLevelConversation(conversationName, lineSet);
    // The bubble is placed again on each update in range, so it follows a moving position, whether
    // or not a conversation started.
    mBubble.Place(position + mBubbleOffset);
    return true;
}
