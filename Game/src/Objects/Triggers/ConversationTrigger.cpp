/*
 * Delays a conversation after it has been asked for. OnEnter and RequestStart only raise mPending;
 * Update runs the delay down and makes the request itself.
 */
#include "Objects/Triggers/ConversationTrigger.h"

#include "Objects/Triggers/TalkPoint.h"
#include "VexaroonApp.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(ConversationTrigger, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(ConversationTrigger)

namespace {

// A frame this long or longer does not count down.
constexpr float kLongFrame = 1.0f;

} // namespace

void ConversationTrigger::DeclareProperties(hxGame::Serialiser<ConversationTrigger>& table)
{
    using T = ConversationTrigger;
    using namespace hxGame;
    table.Add(
        std::make_unique<Serialise_F32<T>>("ConversationDelay", &T::ConversationDelay, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_STRING<T, 32>>("RoomName", &T::RoomName, "", "none"));
    table.Add(std::make_unique<Serialise_STRING<T, 8>>("HelpId", &T::HelpId, "", "none"));
}

void ConversationTrigger::OnEnter()
{
    const VexaroonApp* app = VexaroonApp::GetInstance();
    if (app == nullptr || app->IsCurrentLevelCompleted() == 0)
        mPending = 1;
}

void ConversationTrigger::Update(float seconds)
{
    TriggerZone::Update(seconds);
    // The negated comparison also skips a frame time that is not a number. With a delay of 0.5 and
    // frames of 0.2, the rest goes 0.3, 0.1, -0.1 and the third frame starts the conversation.
    if (mPending == 0 || HelpId[0] == '\0' || !(seconds < kLongFrame))
        return;
    ConversationDelay -= seconds;
    if (ConversationDelay > 0.0f)
        return;
    // Spent either way: a manager that is missing or refuses does not get another try.
    StartLevelConversation(RoomName, HelpId);
    mPending = 0;
    // A later entry may raise mPending again, but the empty id stops Update before it counts.
    HelpId[0] = '\0';
}
