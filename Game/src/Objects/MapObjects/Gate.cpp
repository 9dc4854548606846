/*
 * Turns the messages of two triggers into the open and closed states of a barrier. OnCreate
 * subscribes the gate to its triggers, OnActivate brings the animation and body in line with the
 * stored state, and ReceiveMessage lets through only messages that change that state. mIsOpen is
 * what the rest follows: it decides whether the body may enter the world, which pose an activated
 * gate shows and what WriteState records. It has to be changed before AddBodyToWorld is called,
 * because that method reads it.
 */
#include "Objects/MapObjects/Gate.h"

#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "UI/ScaleformMessageBox.h"
#include "VexaroonApp.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>

HX_REGISTER_CLASS(Gate, Actor, "Visible")
HX_REGISTER_PROPERTIES(Gate)

namespace {

// Caps one animation step at 1/60 s, so a slow frame delays the animation instead of making it
// jump: a frame of 0.05 s moves it on by only about 0.0167 s.
constexpr float kLongestAnimationStep = 0.016666668f;
constexpr float kPoseStep = 0.1f;

} // namespace

void Gate::DeclareProperties(hxGame::Serialiser<Gate>& table)
{
    using T = Gate;
    using namespace hxGame;
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("OpenTrigger", &T::OpenTrigger, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("OpenTriggerOnActivate", &T::OpenTriggerOnActivate, 0, "none"));
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("CloseTrigger", &T::CloseTrigger, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("CloseTriggerOnActivate", &T::CloseTriggerOnActivate, 0, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("IsOpen", &T::mIsOpen, 0, "none"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("OpenAnimName", &T::OpenAnimName, "", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("UsePlayerGuideArrow", &T::UsePlayerGuideArrow, 0, "none"));
    table.Add(
        std::make_unique<Serialise_ASSET<T>>("ParticleEffectOpen", &T::ParticleEffectOpen, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("ParticleEffectClose", &T::ParticleEffectClose, kDefaultAsset,
                                                   "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Invisible", &T::Invisible, 0, "TEMPLATE"));
}

Gate::Gate() { CollisionShape = 1; }

void Gate::OnCreate()
{
    CanBeDestroyed = 0;
    SetBodyKind(hxPhysics::kKindStatic);
    const hxGame::ObjectRef<MapObject> self(this);
    // A reference that resolves to no trigger is skipped, so a gate can be set up with an opening
    // trigger and no closing one.
    if (BaseTrigger* trigger = BaseTrigger::ResolveReference(OpenTrigger, *this, "OpenTrigger"))
        trigger->AddListener(self, OpenTriggerOnActivate, kOpenMessage);
    if (BaseTrigger* trigger = BaseTrigger::ResolveReference(CloseTrigger, *this, "CloseTrigger"))
        trigger->AddListener(self, CloseTriggerOnActivate, kCloseMessage);
    // Decided before Actor::OnCreate, so the base class already finds the model name empty. The
    // particle flags stay 0 for an invisible gate.
    if (Invisible != 0) {
        MeshName[0] = '\0';
    } else {
        mHasOpenParticle = PrepareEffectName(ParticleEffectOpen) ? 1 : 0;
        mHasCloseParticle = PrepareEffectName(ParticleEffectClose) ? 1 : 0;
    }
    Actor::OnCreate();
}

void Gate::OnActivate()
{
    Actor::OnActivate();
    if (Invisible == 0) {
        const char* const names[] = {OpenAnimName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        if (mIsOpen != 0) {
            // Posed at the end of the opening, shown at once.
            mAnimator.PlayAnimation(0, false, 0.0f, true, 1.0f, 0.0f);
            // The rate of 0 keeps the pose still while these steps apply it. They go straight to
            // the animator, so the 0.1 s is not cut down by kLongestAnimationStep as it would be
            // in Update.
            mAnimator.Update(kPoseStep);
            mAnimator.Update(kPoseStep);
        }
        CreateGateParticles();
    }
    // AddBodyToWorld already refuses an open gate; removing the body here makes activation end
    // without one whatever the base class did before.
    if (mIsOpen != 0)
        RemoveBodyFromWorld();
}

void Gate::OnDeactivate()
{
    if (Invisible == 0) {
        mAnimator.ClearModel();
        mAnimator.UnloadAnimations();
    }
    // Clears the handles as well, which lets the next OnActivate make new particles. mIsOpen is
    // left alone, so the gate comes back as it was.
    RemoveGateParticles();
    Actor::OnDeactivate();
}

void Gate::OnDestroy()
{
    OpenTrigger.Reset();
    CloseTrigger.Reset();
    Actor::OnDestroy();
}

void Gate::Update(float seconds)
{
    Actor::Update(seconds);
    if (Invisible == 0)
        mAnimator.Update(std::min(seconds, kLongestAnimationStep));
}

void Gate::WriteState(hxCore::IOStream& out) const
{
    Actor::WriteState(out);
    // The name matches the "IsOpen" property in DeclareProperties, which is bound to the same
    // field.
    out.Printf("\t\t<Variable Name=\"IsOpen\" Type=\"Bool\" Value=\"%i\" />\n", mIsOpen != 0 ? 1 : 0);
}

void Gate::AddBodyToWorld()
{
    // The test sits in the override, so it also holds when Actor's own code makes the virtual
    // call.
    if (mIsOpen == 0)
        Actor::AddBodyToWorld();
}

void Gate::ReceiveMessage(uint32_t messageId)
{
    // A repeated message falls through: a second "Open" finds mIsOpen at 1 and matches neither
    // branch, so sound and animation do not start again.
    if (messageId == kOpenMessage && mIsOpen == 0)
        Open();
    else if (messageId == kCloseMessage && mIsOpen != 0)
        Close();
}

void Gate::Open()
{
    mIsOpen = 1;
    // The body goes before its neighbours are woken, or they would find it still there and settle
    // on it again.
    RemoveBodyFromWorld();
    ScaleformMessageBox::Display("cSTRING_DOOR_RELEASED");
    // What rested on the gate falls.
    WakeNearbyBodies(kWakeRadius);
    if (Invisible == 0)
        mAnimator.PlayAnimation(0, false, 0.0f, true, 0.0f, 1.0f);
    PlayLevelSound3D(kOpenSound, Position);
    TriggerGateParticle(mOpenParticle);
    if (UsePlayerGuideArrow != 0)
        if (VexaroonApp* app = VexaroonApp::GetInstance())
            app->AddGuidanceTarget(GetId());
}

void Gate::Close()
{
    // Cleared first, since AddBodyToWorld does nothing while this is non-zero: the gate would look
    // shut and still let the hero through.
    mIsOpen = 0;
    AddBodyToWorld();
    ScaleformMessageBox::Display("cSTRING_LOCKDOWN");
    // The opening animation from its end (1.0) at rate -1. The start is fixed, whatever point a
    // running opening had reached.
    if (Invisible == 0)
        mAnimator.PlayAnimation(0, false, 0.0f, true, 1.0f, -1.0f);
    PlayLevelSound3D(kCloseSound, Position);
    TriggerGateParticle(mCloseParticle);
}

void Gate::CreateGateParticles()
{
    // The handle test keeps a second call from making another particle and losing the first.
    if (mHasOpenParticle != 0 && mOpenParticle == 0)
        mOpenParticle = CreateEffectParticle(ParticleEffectOpen, 1);
    if (mHasCloseParticle != 0 && mCloseParticle == 0)
        mCloseParticle = CreateEffectParticle(ParticleEffectClose, 1);
}

void Gate::TriggerGateParticle(uint32_t particle) const
{
    // A handle of 0 means there is nothing to start, as with an invisible gate or one without an
    // effect name.
    if (particle == 0)
        return;
    if (ParticleManager* particles = ParticleManager::Find())
        particles->TriggerParticle(particle, Position, 0);
}

void Gate::RemoveGateParticles()
{
    ParticleManager* particles = ParticleManager::Find();
    for (uint32_t* particle : {&mOpenParticle, &mCloseParticle}) {
        if (*particle != 0 && particles != nullptr)
            particles->StopParticle(*particle, 1);
        *particle = 0;
    }
}
