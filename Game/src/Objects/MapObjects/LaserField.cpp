/*
 * Runs a barrier whose body and beam change at different speeds. PowerDown and PowerUp switch the
 * body and the light at once and start a transition of one second, which Update counts down while
 * it flips the beam on and off. mTargetActive holds the state being moved to, whereas mIsActive
 * stays 1 until a power-down has run out; only the two together tell a laser that is on from one
 * that is fading.
 */
#include "Objects/MapObjects/Fields.h"

#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "Objects/Triggers/PowerBox.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(LaserField, Actor, "Visible")
HX_REGISTER_PROPERTIES(LaserField)

namespace {

constexpr uint16_t kLaserGroup = 512;
// Floor, one-way platforms, movables, the hero and group 256.
constexpr uint16_t kLaserMask = 327;

} // namespace

void LaserField::DeclareProperties(hxGame::Serialiser<LaserField>& table)
{
    using T = LaserField;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOUNDS<T>>("Dimensions", &T::Dimensions, "none"));
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("PowerSource", &T::PowerSource, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("IsActive", &T::mIsActive, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("UsePlayerGuideArrow", &T::UsePlayerGuideArrow, 0, "none"));
}

LaserField::LaserField()
{
    CollisionShape = 1;
    mCollisionGroup = kLaserGroup;
    mCollisionMask = kLaserMask;
    mModelPivotAtBase = 1;
}

void LaserField::OnCreate()
{
    // Done here because Dimensions still holds zeros in the constructor, before the properties are
    // read.
    CollisionWDH = Dimensions;
    SetBodyKind(hxPhysics::kKindStatic);
    if (BaseTrigger* trigger = BaseTrigger::ResolveReference(PowerSource, *this, "PowerSource")) {
        const hxGame::ObjectRef<MapObject> self(this);
        // One entry for each value of the flag, both with the same message, because a single entry
        // would answer only one of the trigger's two changes.
        trigger->AddListener(self, 1, kToggleMessage);
        trigger->AddListener(self, 0, kToggleMessage);
    }
    Actor::OnCreate();
}

void LaserField::OnActivate()
{
    Actor::OnActivate();
    // mBeamVisible starts at 1, so a laser that is off when activated has to hide its beam here;
    // Update passes the value on to the particle.
    if (mIsActive == 0) {
        KillAttachedLight();
        mBeamVisible = 0;
        mTransitionTime = 0.0f;
    }
}

void LaserField::OnDeactivate()
{
    StopHum();
    // A power-down ends at once: the laser is off when its room comes back.
    if (mIsActive != 0 && IsPoweringDown()) {
        mIsActive = 0;
        mTransitionTime = 0.0f;
    }
    Actor::OnDeactivate();
}

void LaserField::OnDestroy()
{
    PowerSource.Reset();
    Actor::OnDestroy();
}

void LaserField::AddBodyToWorld()
{
    if (mIsActive != 0)
        Actor::AddBodyToWorld();
}

void LaserField::Update(float seconds)
{
    Actor::Update(seconds);
    if (ParticleManager* particles = ParticleManager::Find(); particles != nullptr && mAmbientParticle != 0)
        particles->SetParticleVisible(mAmbientParticle, mBeamVisible);
    // Called every frame, as StartHum also moves the sound along. A fading laser is left out:
    // mIsActive is still 1 then, and the hum that PowerDown stopped would be back on the next
    // frame.
    if (mIsActive != 0 && !IsPoweringDown())
        StartHum();
    if (mTransitionTime <= 0.0f)
        return;
    // The timer has to fall below 0 before the beam flips, and the flipping frame takes no time
    // off it. With frames of 0.04 s it goes 0.1, 0.06, 0.02, -0.02 and the beam flips on the
    // fourth frame.
    if (mFlickerTime < 0.0f) {
        mFlickerTime = kFlickerTime;
        mBeamVisible = mBeamVisible != 0 ? 0 : 1;
    } else {
        mFlickerTime -= seconds;
    }
    mTransitionTime -= seconds;
    // Ends on reaching 0 too: a transition left at exactly 0 would never finish.
    if (mTransitionTime <= 0.0f) {
        // The flicker can stop on either phase, so the beam is set to the target state. For a
        // power-down this is also where the laser finally counts as off.
        mBeamVisible = mTargetActive;
        if (mTargetActive == 0)
            mIsActive = 0;
    }
}

void LaserField::ReceiveMessage(uint32_t messageId)
{
    if (messageId != kToggleMessage)
        return;
    // A toggle while powering down starts the power-down again.
    if (mIsActive != 0)
        PowerDown();
    else
        PowerUp();
    // PowerDown has already emptied the reference, so this matters only after a power-up.
    if (PowerSource.IsA(PowerBox::sClassId))
        PowerSource.Reset();
}

void LaserField::PowerDown()
{
    PowerSource.Reset();
    // The barrier opens at once; the beam flickers out.
    RemoveBodyFromWorld();
    StopHum();
    PlayLevelSound3D(kPowerDownSound, Position);
    KillAttachedLight();
    if (UsePlayerGuideArrow != 0)
        if (VexaroonApp* app = VexaroonApp::GetInstance())
            app->AddGuidanceTarget(GetId());
    // mIsActive is not cleared here: Update does that when the transition ends.
    mTargetActive = 0;
    mTransitionTime = kTransitionTime;
    mFlickerTime = kFlickerTime;
}

void LaserField::PowerUp()
{
    // Set first, because AddBodyToWorld adds nothing while this is 0.
    mIsActive = 1;
    AddBodyToWorld();
    CreateAttachedLight();
    mTargetActive = 1;
    mTransitionTime = kTransitionTime;
    mFlickerTime = kFlickerTime;
    mBeamVisible = 1;
}

void LaserField::StartHum()
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    // If the sound cannot be found the channel stays -1, and the next Update tries again.
    if (mHumChannel == -1) {
        const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
        if (hxAudio::AudioResource* hum = sounds != nullptr ? sounds->GetSound3D(kHumSound) : nullptr)
            mHumChannel = audio.PlaySoundEffect(hum, -1, true, 1.0f, 0.5f);
    }
    if (mHumChannel != -1)
        audio.SetChannel3DAttributes(mHumChannel, &Position, nullptr);
}

void LaserField::StopHum()
{
    if (mHumChannel != -1)
        hxAudio::AudioManager::GetInstance().StopSoundEffect(mHumChannel);
    // Forgetting the channel lets StartHum play again later and makes a second StopHum do nothing.
    mHumChannel = -1;
}
