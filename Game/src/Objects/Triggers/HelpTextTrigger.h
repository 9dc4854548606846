#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "Objects/Triggers/TalkPoint.h"

#include <cstdint>

// A help point: a small model the hero walks up to. While the hero is near, a speech bubble floats
// over it and the help button starts its help conversation. A trigger by class, it sends no messages
// and never changes its state.
class HelpTextTrigger : public BaseTrigger {
    HX_CLASS(HelpTextTrigger)

public:
    static constexpr const char* kBubbleMovie = "pc_hud_speechbubble.ffx";
    static constexpr const char* kModel = "lvlobj_help_point.mdl";

    static void DeclareProperties(hxGame::Serialiser<HelpTextTrigger>& table);

    HelpTextTrigger();

    void Update(float seconds) override;
    void Render() override { Actor::Render(); }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;

    bool IsPlayerInRange() const { return mPlayerInRange != 0; }
    bool IsBubbleShown() const { return mTalkPoint.IsBubbleShown(); }

private:
    float RadiusRange = 0.0f;
    char RoomName[32] = {};
    char HelpId[8] = {};
    char AnimName[64] = {};
    CharacterAnimator mAnimator;
    int32_t mHasAnimation = 0;
    int32_t mPlayerInRange = 0;
    TalkPoint mTalkPoint;
};
