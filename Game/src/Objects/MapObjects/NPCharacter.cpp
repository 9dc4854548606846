/*
 * Shows a standing figure that loops one animation, can be walked through and offers a talk point
 * to a hero in range. OnCreate decides whether the figure is hidden and whether it is animated,
 * and the later methods only read those two flags. The talk point is activated and deactivated
 * along with the actor.
 */
#include "Objects/MapObjects/NPCharacter.h"

#include "Objects/Triggers/Slot.h"
#include "VexaroonApp.h"
#include "hxcore/Hash.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(NPCharacter, Actor, "Visible")
HX_REGISTER_PROPERTIES(NPCharacter)

namespace {

// One movie for all characters: the constructor hands this same object to each talk point.
SpeechBubble::SharedMovie sBubbleMovie{NPCharacter::kBubbleMovie};

// The figures that leave the story once their level is completed.
constexpr uint32_t kStoryDoneTypes[] = {CRC32String("NPC_DrNitrous"), CRC32String("NPC_DrNitrous_Squall")};

} // namespace

void NPCharacter::DeclareProperties(hxGame::Serialiser<NPCharacter>& table)
{
    using T = NPCharacter;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ASSET<T>>("AnimName", &T::AnimName, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("RadiusRange", &T::RadiusRange, 1.0f, 0.0f, 10.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_STRING<T, 32>>("RoomName", &T::RoomName, "", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_STRING<T, 8>>("HelpId", &T::HelpId, "", "TEMPLATE"));
}

NPCharacter::NPCharacter() : mTalkPoint(sBubbleMovie, Vector3(0.0f, 2.0f, -1.0f)) { mModelPivotAtBase = 1; }

void NPCharacter::OnCreate()
{
    mHidden = 0;
    CollisionShape = 2;
    ClearCollisionFilter();
    Actor::OnCreate();
    // Replaces the z from the level data, and only after Actor::OnCreate has run with the original
    // value.
    Position.z = -1.0f;
    // Without a usable name the animator is left alone throughout: loading, updating and unloading
    // all test this flag.
    mAnimated = Slot::TrimAssetName(AnimName) ? 1 : 0;
    const VexaroonApp* app = VexaroonApp::GetInstance();
    if (app == nullptr || app->IsCurrentLevelCompleted() == 0)
        return;
    for (uint32_t type : kStoryDoneTypes)
        if (GetMetaTypeId() == type) {
            mHidden = 1;
            // Keeps OnActivate from loading an animation for a figure nobody will see.
            mAnimated = 0;
        }
}

void NPCharacter::OnActivate()
{
    Actor::OnActivate();
    mTalkPoint.Activate();
    if (mAnimated != 0) {
        const char* const names[] = {AnimName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
    }
    // The figure is walked through: no body in the world while it stands there.
    RemoveBodyFromWorld();
}

void NPCharacter::OnDeactivate()
{
    if (mAnimated != 0) {
        mAnimator.ClearModel();
        mAnimator.UnloadAnimations();
    }
    mTalkPoint.Deactivate();
    Actor::OnDeactivate();
}

void NPCharacter::Update(float seconds)
{
    // A hidden figure is switched off at its first update; until that happens, the test in Render
    // keeps it from being drawn.
    if (mHidden != 0) {
        SetActive(0);
        return;
    }
    Actor::Update(seconds);
    if (mAnimated != 0)
        mAnimator.Update(seconds);
    mPlayerInRange = mTalkPoint.Update(Position, RadiusRange, RoomName, HelpId) ? 1 : 0;
}

void NPCharacter::Render()
{
    if (mHidden == 0)
        Actor::Render();
}
