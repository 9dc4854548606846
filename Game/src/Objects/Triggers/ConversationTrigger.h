#pragma once

#include "Objects/Triggers/TriggerZone.h"

#include <cstdint>

// A zone that starts one conversation a set time after the hero first enters it; it plays at most
// once, and not at all in a level already completed. It messages no listeners.
class ConversationTrigger : public TriggerZone {
    HX_CLASS(ConversationTrigger)

public:
    static void DeclareProperties(hxGame::Serialiser<ConversationTrigger>& table);

    void Update(float seconds) override;
    void OnEnter() override;
    void OnLeave() override {}

    // Asks for the start whether or not the level is completed: the boss's timed conversations.
    void RequestStart() { mPending = 1; }
    bool IsPending() const { return mPending != 0; }

private:
    int32_t mPending = 0;
    // Counted down in place: the delay is used up once.
    float ConversationDelay = 0.0f;
    char RoomName[32] = {};
    // Emptied as the conversation starts, which spends the trigger.
    char HelpId[8] = {};
};
