/*
 * Update samples whether the player is in the box, compares that with TriggerOldState from the
 * previous update, and drives a single timer through CheckEnter and CheckLeave. A change of side
 * loads the timer with that side's delay, and later updates on the same side count it down. Since
 * both directions share the timer, crossing the border again replaces a count still under way.
 */
#include "Objects/Triggers/TriggerZone.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Fragment/DebugPrimFragment.h"

HX_REGISTER_CLASS(TriggerZone, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(TriggerZone)

namespace {

enum DebugPhase : int32_t { kIdle = 0, kCountingIn = 1, kEntered = 2, kCountingOut = 3, kLeft = 4 };

} // namespace

void TriggerZone::DeclareProperties(hxGame::Serialiser<TriggerZone>& table)
{
    using T = TriggerZone;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOUNDS<T>>("BoundsWDH", &T::BoundsWDH, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("TriggerOnce", &T::TriggerOnce, 0, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("ActivationDelay", &T::ActivationDelay, 0.0f, 0.0f, 5.0f, "TEMPLATE"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("DeactivationDelay", &T::DeactivationDelay, 0.0f, 0.0f, 5.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("TriggeredUsed", &T::TriggeredUsed, 0, "HIDDEN"));
    table.Add(std::make_unique<Serialise_S32<T>>("TriggerOldState", &T::TriggerOldState, 1, 0, 1, "HIDDEN"));
}

void TriggerZone::OnCreate()
{
    // The filter has to be cleared before Actor::OnCreate, because the body is built there.
    ClearCollisionFilter();
    Actor::OnCreate();
    mZoneBox = AABB(Position, BoundsWDH.x, BoundsWDH.y, BoundsWDH.z);
}

void TriggerZone::OnActivate()
{
    Actor::OnActivate();
    // Actor::OnActivate brings the body into the world, so the removal must follow it.
    RemoveBodyFromWorld();
}

void TriggerZone::OnDestroy()
{
    SetGridCells(nullptr, 0);
    BaseTrigger::OnDestroy();
}

void TriggerZone::WriteState(hxCore::IOStream& out) const
{
    Actor::WriteState(out);
    // The written flag is the reverse of the stored value: activated is 0 in memory and goes out
    // as 1.
    out.Printf("\t\t<Variable Name=\"Triggered\" Type=\"Bool\" Value=\"%i\" />\n",
               TriggerOldState == kActivated ? 1 : 0);
}

int32_t TriggerZone::GetState() const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    return player != nullptr && mZoneBox.ContainsPoint(player->GetPosition()) ? kActivated : kDeactivated;
}

void TriggerZone::Update(float seconds)
{
    const int32_t present = GetState();
    // A spent zone still reports the player's presence in mState, but TriggerOldState stays as it
    // was and no callback runs.
    mState = present;
    if (IsSpent())
        return;
    if (TriggerOldState == kDeactivated) {
        if (present == kActivated) {
            // The update that notices the entry does not count towards the delay. With a delay of
            // 0.5 and updates of 0.2 seconds, the next three leave 0.3, 0.1 and -0.1, and OnEnter
            // runs on the third. A delay of 0 passes the test in CheckEnter at once.
            mTimer = ActivationDelay;
            mTimerRunning = 1;
            CheckEnter();
        } else if (mTimerRunning != 0) {
            mTimer -= seconds;
            CheckLeave();
        }
    } else if (TriggerOldState == kActivated) {
        if (present == kDeactivated) {
            mTimer = DeactivationDelay;
            mTimerRunning = 1;
            CheckLeave();
        } else if (mTimerRunning != 0) {
            mTimer -= seconds;
            CheckEnter();
        }
    }
    TriggerOldState = mState;
}

void TriggerZone::CheckEnter()
{
    mDebugPhase = kCountingIn;
    if (mTimer > 0.0f)
        return;
    OnEnter();
    mTimerRunning = 0;
    mDebugPhase = kEntered;
}

void TriggerZone::CheckLeave()
{
    mDebugPhase = kCountingOut;
    if (mTimer > 0.0f)
        return;
    OnLeave();
    mTimerRunning = 0;
    // This is set after every completed leave, whatever TriggerOnce says; IsSpent combines the
    // two.
    TriggeredUsed = 1;
    mDebugPhase = kLeft;
}

void TriggerZone::Render()
{
    if (!kDebugDraw)
        return;
    static const Colour kPhaseColours[] = {Colour(255, 0, 0, 255), Colour(0, 255, 0, 255), Colour(0, 0, 255, 255),
                                           Colour(255, 255, 255, 255)};
    // The table has four colours, for phases 0 to 3. The range test keeps the index inside it, and
    // kLeft, which is 4, gets the magenta fallback.
    const bool known = mDebugPhase >= kIdle && mDebugPhase <= kCountingOut;
    DrawOutline(known ? kPhaseColours[mDebugPhase] : Colour(255, 0, 255, 255));
}

void TriggerZone::DrawOutline(const Colour& colour) const
{
    if (hxRender::DebugPrimFragment* fragment = GetLevelServices().mpDebugFragment)
        fragment->AddRectangle(Position, Vector3(0.0f, 0.0f, 0.0f), BoundsWDH.x, BoundsWDH.y, colour);
}
