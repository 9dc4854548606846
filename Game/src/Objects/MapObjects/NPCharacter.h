#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Triggers/TalkPoint.h"

#include <cstdint>

// A friendly figure standing in a level: an animated model that blocks nothing, with a speech bubble
// over its head while the hero is near; the help button there starts its conversation. Dr. Nitrous
// leaves the story once his level has been completed.
class NPCharacter : public Actor {
    HX_CLASS(NPCharacter)

public:
    static constexpr const char* kBubbleMovie = "npc_hud_speechbubble.ffx";

    static void DeclareProperties(hxGame::Serialiser<NPCharacter>& table);

    NPCharacter();

    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;

    bool IsPlayerInRange() const { return mPlayerInRange != 0; }
    bool IsBubbleShown() const { return mTalkPoint.IsBubbleShown(); }
    bool IsHidden() const { return mHidden != 0; }

private:
    CharacterAnimator mAnimator;
    char AnimName[64] = {};
    int32_t mAnimated = 0;
    float RadiusRange = 0.0f;
    char RoomName[32] = {};
    char HelpId[8] = {};
    int32_t mPlayerInRange = 0;
    int32_t mHidden = 0;
    TalkPoint mTalkPoint;
};
