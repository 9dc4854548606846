#pragma once

#include "UI/Hud/SpeechBubble.h"
#include "hxcore/maths/Vector3.h"

// Starts a conversation in the level's conversation manager; without one nothing starts.
bool StartLevelConversation(const char* conversationName, const char* lineSet);

// A place the hero can talk at: figures and help points. While the hero is nearer than the radius, a
// press of the help button starts the conversation and the bubble floats over the place; further
// away, or without a hero, the bubble is hidden.
class TalkPoint {
public:
    TalkPoint(SpeechBubble::SharedMovie& bubbleMovie, const Vector3& bubbleOffset)
        : mBubble(bubbleMovie), mBubbleOffset(bubbleOffset)
    {
    }

    void Activate() { mBubble.Create(); }
    void Deactivate() { mBubble.Destroy(); }
    // Answers whether the hero is in range.
    bool Update(const Vector3& position, float radius, const char* conversationName, const char* lineSet);
    bool IsBubbleShown() const { return mBubble.IsShown(); }

private:
    SpeechBubble mBubble;
    Vector3 mBubbleOffset;
};
