/*
 * Runs a help point as an actor with a TalkPoint and an optional looping animation. Creation fixes
 * the model and decides whether there is an animation, activation and deactivation set up and take
 * down both parts, and each update feeds the talk point and keeps its answer as mPlayerInRange.
 * All help points share one bubble movie.
 */
#include "Objects/Triggers/HelpTextTrigger.h"

#include "Objects/Triggers/Slot.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <cstdio>

HX_REGISTER_CLASS(HelpTextTrigger, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(HelpTextTrigger)

namespace {

SpeechBubble::SharedMovie sBubbleMovie{HelpTextTrigger::kBubbleMovie};

} // namespace

void HelpTextTrigger::DeclareProperties(hxGame::Serialiser<HelpTextTrigger>& table)
{
    using T = HelpTextTrigger;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ASSET<T>>("AnimName", &T::AnimName, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("RadiusRange", &T::RadiusRange, 1.0f, 0.0f, 10.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_STRING<T, 32>>("RoomName", &T::RoomName, "", "none"));
    table.Add(std::make_unique<Serialise_STRING<T, 8>>("HelpId", &T::HelpId, "", "none"));
}

HelpTextTrigger::HelpTextTrigger() : mTalkPoint(sBubbleMovie, Vector3(0.0f, 2.5f, -1.0f)) {}

void HelpTextTrigger::OnCreate()
{
    // Every help point looks the same, whatever its record says.
    std::snprintf(MeshName, sizeof MeshName, "%s", kModel);
    ClearCollisionFilter();
    // Goes straight to Actor, past any creation step of BaseTrigger; the other overrides here do
    // the same.
    Actor::OnCreate();
    vecModelOffset = Vector3(0.0f, 0.0f, -1.0f);
    // The name is trimmed in place, so OnActivate later loads it without its extension. An empty
    // or default name means no animation.
    mHasAnimation = Slot::TrimAssetName(AnimName) ? 1 : 0;
}

void HelpTextTrigger::OnActivate()
{
    Actor::OnActivate();
    mTalkPoint.Activate();
    if (mHasAnimation != 0) {
        const char* const names[] = {AnimName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
    }
    // Comes after Actor's activation, so a body that step put into the world is taken out again.
    RemoveBodyFromWorld();
}

void HelpTextTrigger::OnDeactivate()
{
    mTalkPoint.Deactivate();
    if (mHasAnimation != 0) {
        // The model is detached before the animations it plays are unloaded.
        mAnimator.ClearModel();
        mAnimator.UnloadAnimations();
    }
    Actor::OnDeactivate();
}

void HelpTextTrigger::Update(float seconds)
{
    Actor::Update(seconds);
    mPlayerInRange = mTalkPoint.Update(Position, RadiusRange, RoomName, HelpId) ? 1 : 0;
    if (IsActive() && mHasAnimation != 0)
        mAnimator.Update(seconds);
}
