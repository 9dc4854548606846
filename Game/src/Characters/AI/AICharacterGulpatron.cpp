// The boss: its properties, its life cycle, its frame, its damage, its glow and its theme.
#include "Characters/AI/AICharacterGulpatron.h"

#include "Characters/AI/GulpatronStates.h"
#include "Characters/CharacterUtils.h"
#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelState.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "Managers/TrophyManager.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "Objects/Triggers/ConversationTrigger.h"
#include "Objects/Triggers/TriggerZone.h"
#include "hxaudio/AudioData/AudioResource.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/MessageHub.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>

HX_REGISTER_CLASS(AICharacterGulpatron, AICharacter, "Visible")
HX_REGISTER_PROPERTIES(AICharacterGulpatron)

const char* const AICharacterGulpatron::kAnimationNames[kAnimationCount] = {"gulp_attract",
                                                                            "gulp_attract_cycle",
                                                                            "gulp_blade_strike",
                                                                            "gulp_fire_beam",
                                                                            "gulp_fire_beam_l",
                                                                            "gulp_fire_beam_360",
                                                                            "gulp_hit_a",
                                                                            "gulp_hit_b",
                                                                            "gulp_hit_c",
                                                                            "gulp_hit_c_fall",
                                                                            "gulp_hit_c_fall_cycle",
                                                                            "gulp_hit_c_fall_land",
                                                                            "gulp_idle_a",
                                                                            "gulp_laugh",
                                                                            "gulp_portal_summon",
                                                                            "gulp_stunned_cycle",
                                                                            "gulp_stunned_get_up",
                                                                            "gulp_summon_clone",
                                                                            "gulp_teleport_arrive",
                                                                            "gulp_teleport_initiate"};

namespace {

// The kinds of damage TakeDamage tells apart. Any other number costs no health and does not count
// as a hit.
constexpr int32_t kDamagePlayerBlast = 0;
constexpr int32_t kDamageBoost = 1;
constexpr int32_t kDamageOther = 2;
// Compared with a squared length, so the blast counts as close within 2 units.
constexpr float kCloseBlastDistanceSquared = 4.0f;
constexpr float kCloseBlastChain = 0.4f;
constexpr float kOrbSpread = 0.5f;
constexpr float kGlowTime = 0.05f;
constexpr float kGlowRate = 10.0f;
// EmissiveBoost, DiffuseTint, then the four of DiffuseTintColour: a green tint.
constexpr float kGlowTargets[6] = {1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f};
// These numbers do not follow the order of the glow arrays, where the tint at index 1 comes before
// its colour at indexes 2 to 5.
enum GlowParam { kEmissive = 1, kTintColour = 2, kTint = 3 };
// Both messages lead to OnReloadMeter. OnDestroy has to unsubscribe with the same two values that
// OnCreate subscribed with.
constexpr uint32_t kHudScaleChange = CRC32String("PlayerHUDElementScaleChange");
constexpr uint32_t kDisplayChange = CRC32String("ChangeDisplaySettings");
constexpr const char* kAbilityDrops =
    "eAbilityDrop_None,0,eAbilityDrop_DoubleJump,1,eAbilityDrop_AimMode,2,eAbilityDrop_Boost,3,eAbilityDrop_Dash,4,"
    "eAbilityDrop_3HitCombo,5,eAbilityDrop_ExplosionShield,6,";

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

} // namespace

void AICharacterGulpatron::DeclareProperties(hxGame::Serialiser<AICharacterGulpatron>& table)
{
    using T = AICharacterGulpatron;
    using namespace hxGame;
    // The three numbers are the default, the least and the greatest value. The least is 0 for each
    // of these floats except DangerMinusHealthToKill, which runs from -1000 to 0 because health
    // may sink below 0.
    auto f32 = [&table](const char* name, float T::*field, float value, float min, float max) {
        table.Add(std::make_unique<Serialise_F32<T>>(name, field, value, min, max, "none"));
    };
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("TeleportPositions", &T::mTeleportPositions, "Path", "none"));
    f32("MaxHealth", &T::mMaxHealth, 100.0f, 0.0f, 1000.0f);
    f32("MaxMeterHealth", &T::mMaxMeterHealth, 100.0f, 0.0f, 1000.0f);
    table.Add(std::make_unique<Serialise_S32<T>>("HitsToStun", &T::mHitsToStun, 3, 1, 10, "none"));
    f32("DangerMinusHealthToKill", &T::mDangerMinusHealthToKill, -100.0f, -1000.0f, 0.0f);
    f32("DangerHealthRecoveryRate", &T::mDangerHealthRecoveryRate, 1.0f, 0.0f, 1000.0f);
    f32("AttractStateRandomFactor", &T::mAttractStateRandomFactor, 1.0f, 0.0f, 1.0f);
    f32("BeamStateRandomFactor", &T::mBeamStateRandomFactor, 1.0f, 0.0f, 1.0f);
    f32("LaughStateRandomFactor", &T::mLaughStateRandomFactor, 0.3f, 0.0f, 1.0f);
    f32("TeleportStateRandomFactor", &T::mTeleportStateRandomFactor, 1.0f, 0.0f, 1.0f);
    f32("HoverMinPeriod", &T::mHoverMinPeriod, 2.0f, 0.0f, 60.0f);
    f32("HoverMaxPeriod", &T::mHoverMaxPeriod, 4.0f, 0.0f, 60.0f);
    f32("StunnedMinPeriod", &T::mStunnedMinPeriod, 10.0f, 0.0f, 60.0f);
    f32("StunnedMaxPeriod", &T::mStunnedMaxPeriod, 10.0f, 0.0f, 60.0f);
    f32("AttractionAcceleration", &T::mAttractionAcceleration, 40.0f, 0.0f, 500.0f);
    f32("AttractionMaxSpeed", &T::mAttractionMaxSpeed, 8.0f, 0.0f, 500.0f);
    f32("AttractionRadius", &T::mAttractionRadius, 7.0f, 0.0f, 1000.0f);
    f32("AttractMinPeriod", &T::mAttractMinPeriod, 4.0f, 0.0f, 60.0f);
    f32("AttractMaxPeriod", &T::mAttractMaxPeriod, 6.0f, 0.0f, 60.0f);
    f32("BeamMinPeriod", &T::mBeamMinPeriod, 4.0f, 0.0f, 60.0f);
    f32("BeamMaxPeriod", &T::mBeamMaxPeriod, 8.0f, 0.0f, 60.0f);
    f32("BeamDamagePlayer", &T::mBeamDamagePlayer, 10.0f, 0.0f, 10000.0f);
    f32("BeamDamage", &T::mBeamDamage, 1000.0f, 0.0f, 10000.0f);
    f32("BeamMinTurnRate", &T::mBeamMinTurnRate, 0.2f, 0.0f, 5.0f);
    // Its default lies above its own maximum: only a value read from data is held to 5.
    f32("BeamMaxTurnRate", &T::mBeamMaxTurnRate, 6.0f, 0.0f, 5.0f);
    table.Add(std::make_unique<Serialise_S32<T>>("BeamOrbsPerDamage", &T::mBeamOrbsPerDamage, 1, 0, 500, "none"));
    f32("PlayerToGulpatronExplodeDamage", &T::mPlayerToGulpatronExplodeDamage, 20.0f, 0.0f, 1000.0f);
    f32("PlayerToGulpatronBoostDamage", &T::mPlayerToGulpatronBoostDamage, 4.0f, 0.0f, 1000.0f);
    f32("NonPlayerToGulpatronDamage", &T::mNonPlayerToGulpatronDamage, 20.0f, 0.0f, 1000.0f);
    f32("BladePlayerDamage", &T::mBladePlayerDamage, 10.0f, 0.0f, 1000.0f);
    f32("BladePlayerHitSpeed", &T::mBladePlayerHitSpeed, 60.0f, 0.0f, 1000.0f);
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("StartTrigger", &T::mStartTrigger, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("StartTriggerOnActivate", &T::mStartTriggerOnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("AbilityDropType", &T::mAbilityDropType, "eAbilityDrop_None", "none",
                                                  kAbilityDrops));
    f32("DefeatRemovePlayerControlTime", &T::mDefeatRemovePlayerControlTime, 0.0f, 0.0f, 100.0f);
    table.Add(std::make_unique<Serialise_OBJREF<T, PathNode>>("DefeatTeleportPosition", &T::mDefeatTeleportPosition,
                                                              "PathNode", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, PathNode>>("DefeatAbilitySpawnPoint", &T::mDefeatAbilitySpawnPoint,
                                                              "PathNode", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, ConversationTrigger>>("DefeatConversation", &T::mDefeatConversation,
                                                                         "ConversationTrigger", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, ConversationTrigger>>(
        "DefeatAbilityConversation", &T::mDefeatAbilityConversation, "ConversationTrigger", "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, TriggerZone>>("DefeatDoorsRelease", &T::mDefeatDoorsRelease,
                                                                 "TriggerZone", "none"));
}

// Touching the boss never hurts the hero.
AICharacterGulpatron::AICharacterGulpatron() { mAimTarget = 0; }

// Ends the theme for a boss deleted while it still plays. StopTheme clears the channel and the
// resource, so nothing is released twice when OnDeactivate has already run it.
AICharacterGulpatron::~AICharacterGulpatron() { StopTheme(); }

void AICharacterGulpatron::OnCreate()
{
    // Set ahead of the base call, so that the group and mask are in place for whatever the base
    // creates.
    mCollisionGroup = kGroup;
    mCollisionMask = kMask;
    AICharacter::OnCreate();
    mStateMachine.Initialise(this);
    // States are found by these names. IsInState is asked for "Stunned", "Recover" and "Fall"
    // elsewhere in the class, so renaming one here without changing those checks would quietly
    // turn off its special handling of health, damage or velocity.
    mStateMachine.AddState("Hover", new GulpatronStateHover);
    mStateMachine.AddState("Teleport", new GulpatronStateTeleport);
    mStateMachine.AddState("Fall", new GulpatronStateFall);
    mStateMachine.AddState("Stunned", new GulpatronStateStunned);
    mStateMachine.AddState("Hit", new GulpatronStateHit);
    mStateMachine.AddState("Attract", new GulpatronStateAttract);
    mStateMachine.AddState("Blade", new GulpatronStateBlade);
    mStateMachine.AddState("Beam", new GulpatronStateBeam);
    mStateMachine.AddState("Laugh", new GulpatronStateLaugh);
    mStateMachine.AddState("Recover", new GulpatronStateRecover);
    mStateMachine.AddState("Defeated", new GulpatronStateDefeated);
    // The order is attract, beam, teleport; the laugh factor is not among them. The values are
    // copied here at creation, so a later change to the factors does not reach the weights by
    // itself.
    mAttackWeights = {mAttractStateRandomFactor, mBeamStateRandomFactor, mTeleportStateRandomFactor};
    mYawLeft = kYawLeft;
    mYawRight = kYawRight;
    // The target starts equal to the facing and the model's yaw matches it, so the boss does not
    // begin with a turn. Any facing other than -1 counts as right.
    mTargetFacing = mFacing;
    mModelYaw = mFacing == -1 ? kYawLeft : kYawRight;
    mAbsorbField.Init();
    CreateBlade();
    mPlayerContactDamage = 0.0f;
    // Health is filled at creation, not at activation, so a boss that is deactivated and activated
    // again keeps the health it had.
    Health = mMaxHealth;
    // The meter has a maximum of its own but is fed the plain Health. With MaxHealth 50 and
    // MaxMeterHealth 100, an unhurt boss hands it 50 out of 100.
    mMeter.SetMaximum(mMaxMeterHealth);
    MessageHub& hub = MessageHub::GetInstance();
    // The hub is given this object's pointer, so OnDestroy must take both subscriptions back
    // before the boss goes away.
    hub.Subscribe(kHudScaleChange, this, &AICharacterGulpatron::OnReloadMeter);
    hub.Subscribe(kDisplayChange, this, &AICharacterGulpatron::OnReloadMeter);
}

void AICharacterGulpatron::CreateBlade()
{
    // A boss named "gulp" asks for "gulp_blade". If the name cannot be formed or is already taken,
    // the boss goes on without a blade.
    char name[hxGame::Object::kNameSize];
    if (!GameObjects::FormatName(name, "%s_blade", GetName()) || !GameObjects::IsNameFree(name, *this, mBladeLogged))
        return;
    hxGame::ObjectRef<hxGame::Object> blade =
        GameObjects::CreateChecked(CRC32String(kBladeType), name, Actor::sClassId, *this, kBladeType);
    // The id is kept instead of a pointer, so the blade may disappear on its own without leaving
    // the boss a dangling reference. OnDestroy treats 0 as no blade.
    mBladeId = blade.GetId();
}

void AICharacterGulpatron::OnActivate()
{
    LoadAnimations(kAnimationCount, kAnimationNames);
    AICharacter::OnActivate();
    UseUprightBody();
    // Every activation begins in "Hover", whatever state the last one ended in. It is entered
    // after the animations are loaded and the upright body is chosen.
    mStateMachine.ChangeState("Hover");
    CollectOrbs();
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->StartTracking18();
    mAbsorbField.Activate();
    // Zero means no effect is held. The check keeps a repeated activation from creating a second
    // one and losing the handle of the first, which OnDeactivate needs to stop it.
    if (mCloseExplosionEffect == 0)
        if (ParticleManager* particles = ParticleManager::Find())
            mCloseExplosionEffect =
                particles->CreateParticle({kCloseExplosionParticle, 1, nullptr, {1.0f, 1.0f, 1.0f}});
    mMeter.Load();
    // OnReloadMeter can be called from creation onward; this flag keeps it from reloading a meter
    // that is not loaded.
    mMeterShown = 1;
    mMeter.SetValue(Health);
    const hxGame::ObjectRef<MapObject> self(this);
    // With a live trigger the boss waits for kStartMessage, which ReceiveMessage turns into
    // mStarted. Without one nothing would ever send that message, so the boss counts as started at
    // once.
    if (BaseTrigger* trigger = BaseTrigger::ResolveReference(mStartTrigger, *this, "StartTrigger"))
        trigger->AddListener(self, mStartTriggerOnActivate, kStartMessage);
    else
        mStarted = 1;
    // Clears what is left of a glow from an earlier activation, both the targets and the values
    // shown, so that the boss does not come back green.
    mGlowTrigger = 0;
    mGlowTimer = 0.0f;
    std::fill(std::begin(mGlowTarget), std::end(mGlowTarget), 0.0f);
    std::fill(std::begin(mGlowValue), std::end(mGlowValue), 0.0f);
}

void AICharacterGulpatron::OnDeactivate()
{
    ReturnOrbsToPlayer();
    mAbsorbField.Deactivate();
    if (mCloseExplosionEffect != 0)
        if (ParticleManager* particles = ParticleManager::Find())
            particles->StopParticle(mCloseExplosionEffect, 1);
    mCloseExplosionEffect = 0;
    mMeter.Unload();
    mMeterShown = 0;
    // The trigger may have died before the boss; then there is no listener list left to leave.
    if (BaseTrigger* trigger = GameObjects::Live(mStartTrigger))
        trigger->RemoveListener(hxGame::ObjectRef<MapObject>(this));
    StopTheme();
    // UpdateTheme paused the level's music when the theme began and StopTheme does not resume it,
    // so it has to be done here or the level would stay silent.
    SetLevelMusicPaused(false);
    AICharacter::OnDeactivate();
    mStateMachine.ExitCurrentState();
}

void AICharacterGulpatron::OnDestroy()
{
    mStateMachine.Shutdown();
    mTeleportPositions.Reset();
    mStartTrigger.Reset();
    mDefeatTeleportPosition.Reset();
    mDefeatAbilitySpawnPoint.Reset();
    mDefeatConversation.Reset();
    mDefeatAbilityConversation.Reset();
    mDefeatDoorsRelease.Reset();
    // Repeats the removal done on deactivation, so that the manager keeps no reference to a boss
    // that is destroyed while still collecting.
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->RemoveCollector(hxGame::ObjectRef<Actor>(this));
    // The boss made the blade and so takes it along. The object manager can be null here, and then
    // there is nothing to ask.
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager(); manager != nullptr && mBladeId != 0)
        manager->DestroyObjectById(mBladeId);
    mBladeId = 0;
    MessageHub& hub = MessageHub::GetInstance();
    hub.Unsubscribe(kHudScaleChange, this, &AICharacterGulpatron::OnReloadMeter);
    hub.Unsubscribe(kDisplayChange, this, &AICharacterGulpatron::OnReloadMeter);
    AICharacter::OnDestroy();
}

int AICharacterGulpatron::OnReloadMeter(uint32_t, uintptr_t, uintptr_t)
{
    if (mMeterShown != 0)
        mMeter.Reload();
    return 0;
}

const char* AICharacterGulpatron::GetStateName() const
{
    const auto* state = mStateMachine.GetCurrentState();
    return state != nullptr ? state->GetName() : "";
}

// AICharacter::Update is not called; the steps the boss needs are called one by one, so work added
// to the base update does not reach it. The state runs before the position is read from the body,
// and the absorb field comes after, so that it is centred on the position just read.
void AICharacterGulpatron::Update(float dt)
{
    UpdateHealth(dt);
    mMeter.SetValue(Health);
    // Counts the time since TakeDamage last reset it, which is compared there with mHitCooldown.
    mHitTimer += dt;
    UpdateTheme();
    mStateMachine.Update(dt);
    if (mBody) {
        Matrix44 world;
        mBody->GetTransform(world);
        Position = world.GetTranslation();
    }
    mAbsorbField.Update(Position, GetPlayerCharacter());
    UpdateTurn(dt);
    CharacterAnimator::Update(dt);
    UpdateModelEffects(dt);
    UpdateDeath(dt);
}

// Below 0 the health creeps back toward 0, except while the boss lies stunned or gets up.
void AICharacterGulpatron::UpdateHealth(float dt)
{
    // At a rate of 1 and a step of 0.02 s, a health of -10 becomes -9.98. The cap at 0 stops a
    // last step from -0.01 at exactly 0, so this recovery never gives back positive health; that
    // comes from Heal.
    const bool recovering = IsInState("Stunned") || IsInState("Recover");
    if (Health < 0.0f && mDead == 0 && !recovering)
        Health = std::min(Health + mDangerHealthRecoveryRate * dt, 0.0f);
}

// The theme plays while the hero lives, and starts again after each of his deaths; a theme that
// does not load is tried again every frame.
void AICharacterGulpatron::UpdateTheme()
{
    const PlayerCharacter* player = GetPlayerCharacter();
    // Two different questions: the qualified call asks about the object itself, the plain one
    // about the character's own death. Either one ends the theme, as does having no hero at all.
    if (player == nullptr || player->hxGame::Object::IsDead() != 0 || player->IsDead()) {
        StopTheme();
        return;
    }
    // A channel of 0 or more means the theme is already playing. mThemeStopped holds it off after
    // StopThemeMusic, even while the hero lives.
    if (mThemeChannel >= 0 || mThemeStopped != 0)
        return;
    // Loaded only when none is held. If playing fails, the resource stays and the next frame tries
    // to play it again without another load.
    if (mpThemeMusic == nullptr)
        mpThemeMusic = static_cast<hxAudio::AudioResource*>(ResourceManager::GetInstance().Load("music", kThemeMusic));
    if (mpThemeMusic == nullptr)
        return;
    mThemeChannel = Audio().PlayMusic(mpThemeMusic, -1, true, 1.0f, 0.5f);
    SetLevelMusicPaused(true);
}

// May be called at any time, playing or not. The channel is stopped before the resource is
// released, since the music must not play from data that has been given up. The level's music
// stays paused, so a dead hero hears neither until the theme starts again.
void AICharacterGulpatron::StopTheme()
{
    if (mThemeChannel >= 0)
        Audio().StopMusic(mThemeChannel);
    mThemeChannel = -1;
    if (mpThemeMusic != nullptr)
        ResourceManager::GetInstance().Release(mpThemeMusic);
    mpThemeMusic = nullptr;
}

void AICharacterGulpatron::StopThemeMusic()
{
    // Without the flag, UpdateTheme would start the theme again on the next frame.
    mThemeStopped = 1;
    StopTheme();
}

// Does nothing when there is no level or it has no music channel, so callers need not check first.
void AICharacterGulpatron::SetLevelMusicPaused(bool paused) const
{
    const LevelState* level = PlayerCharacter::GetLevelState();
    if (level != nullptr && level->GetMusicChannel() >= 0)
        Audio().PauseMusic(level->GetMusicChannel(), paused);
}

void AICharacterGulpatron::ReceiveMessage(uint32_t messageId)
{
    if (messageId == kStartMessage)
        mStarted = 1;
}

void AICharacterGulpatron::OnExplosionImpact(const ExplosionImpact& impact)
{
    // These values stand for a blast from anyone but the hero. It skips the check on accepted
    // explosions and goes in as the "other" kind, which TakeDamage counts without asking for a
    // flag.
    float amount = impact.GetForce();
    int32_t kind = kDamageOther;
    float falloff = 1.0f;
    if (impact.IsFromPlayer()) {
        // Leaves before TakeDamage, so a refused blast costs no health even when the boss is
        // stunned, and does not restart the hit timer.
        if (mAcceptsExplosionHits == 0)
            return;
        PlayerCharacter* player = GetPlayerCharacter();
        if (player != nullptr && LengthSquared(player->GetPosition() - Position) < kCloseBlastDistanceSquared)
            player->StartExplosionTimer(kCloseBlastChain);
        amount = mPlayerToGulpatronExplodeDamage;
        kind = kDamagePlayerBlast;
    }
    TakeDamage(&amount, &kind, &falloff);
}

// The amount does not count, only its kind: stunned, each costs twice its kind's damage; otherwise
// only a hit counts, at most one a second.
void AICharacterGulpatron::TakeDamage(float*, int32_t* kind, float*)
{
    // With the default properties a blast from the hero takes 2 * 20 = 40 health and a boost 2 * 4
    // = 8. Health is not held at 0 here and may go negative, where UpdateHealth later raises it
    // again.
    if (IsInState("Stunned")) {
        float damage = 0.0f;
        if (*kind == kDamagePlayerBlast)
            damage = mPlayerToGulpatronExplodeDamage;
        else if (*kind == kDamageBoost)
            damage = mPlayerToGulpatronBoostDamage;
        else if (*kind == kDamageOther)
            damage = mNonPlayerToGulpatronDamage;
        Health -= 2.0f * damage;
        // The orbs follow the undoubled damage: a blast of 20 at 1 orb per damage gives 20 orbs,
        // not 40. Fractions are cut off, so 2.5 gives 2.
        if (damage > 0.0f)
            SpawnOrbs(static_cast<int32_t>(damage * static_cast<float>(mBeamOrbsPerDamage)));
    }
    // Stands after the stunned damage, so the cooldown limits only the counting of hits and not
    // the health lost while stunned.
    if (mHitTimer < mHitCooldown)
        return;
    const bool counts = *kind == kDamageOther || (*kind == kDamagePlayerBlast && mAcceptsExplosionHits != 0) ||
                        (*kind == kDamageBoost && mAcceptsBoostHits != 0);
    if (counts) {
        // The count stops at mHitsToStun: with 3, a fourth hit leaves it at 3. This method only
        // records the hit and changes no state itself.
        mHitCount = std::min(mHitCount + 1, mHitsToStun);
        mHitPending = 1;
    }
    mHitTimer = 0.0f;
}

void AICharacterGulpatron::SpawnOrbs(int32_t count) const
{
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SpawnOrbs(Position, kOrbSpread, count);
}

// The charge passed in is ignored: each call heals exactly 1, so orbs knocked out of the boss give
// health back if it collects them. The glow is only requested here and starts at the next
// UpdateModelEffects.
void AICharacterGulpatron::AddCharge(float)
{
    Heal(1.0f);
    mGlowTrigger = 1;
}

void AICharacterGulpatron::Heal(float amount) { Health = std::min(Health + amount, mMaxHealth); }

// In these two states the call is dropped without a sign to the caller. Code that has to move the
// boss then must go through AICharacter::SetVelocity directly.
void AICharacterGulpatron::SetVelocity(const Vector3& velocity)
{
    if (!IsInState("Stunned") && !IsInState("Fall"))
        AICharacter::SetVelocity(velocity);
}

// Closes the trophy tracking that OnActivate began, once the base has dealt with the explosion
// itself.
void AICharacterGulpatron::Explode(const Vector3& centre)
{
    AICharacter::Explode(centre);
    if (TrophyManager* trophies = TrophyManager::Find())
        trophies->CheckTrophy18();
}

// Each orb the boss collects flashes it green, fading at 10 a second.
void AICharacterGulpatron::UpdateModelEffects(float dt)
{
    Actor::UpdateModelEffects(dt);
    // Another orb during a glow sets the timer back to its full 0.05 s. With steps of 0.02 s the
    // emissive value climbs 0.2, 0.4, 0.6; on the fourth frame the timer runs out, the targets
    // drop to 0 and the value sinks to 0.4. It therefore need not reach its target of 1.
    if (mGlowTrigger != 0) {
        mGlowTimer = kGlowTime;
        std::copy(std::begin(kGlowTargets), std::end(kGlowTargets), mGlowTarget);
        mGlowTrigger = 0;
    } else if (mGlowTimer > 0.0f) {
        mGlowTimer -= dt;
        if (mGlowTimer <= 0.0f) {
            mGlowTimer = 0.0f;
            std::fill(std::begin(mGlowTarget), std::end(mGlowTarget), 0.0f);
        }
    }
    for (int32_t i = 0; i < 6; ++i)
        ApproachValue(mGlowTarget[i], mGlowValue[i], kGlowRate * dt);
    // Written every frame, also when no glow is running, so that the model gets the final zeros.
    WriteEffectParam(kEmissive, &mGlowValue[0], 1);
    WriteEffectParam(kTint, &mGlowValue[1], 1);
    WriteEffectParam(kTintColour, &mGlowValue[2], 4);
}

// Takes the hero off the list before the boss goes on, so that orbs are not shared between them.
// The boss is added even when no hero is found.
void AICharacterGulpatron::CollectOrbs()
{
    auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    if (orbs == nullptr)
        return;
    if (PlayerCharacter* player = GetPlayerCharacter())
        orbs->RemoveCollector(hxGame::ObjectRef<Actor>(player));
    orbs->AddCollector(hxGame::ObjectRef<Actor>(this));
}

void AICharacterGulpatron::ReturnOrbsToPlayer()
{
    auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName);
    if (orbs == nullptr)
        return;
    orbs->RemoveCollector(hxGame::ObjectRef<Actor>(this));
    // The hero gets the orbs back only when no other collector is left, for example a second boss
    // that is still active.
    if (PlayerCharacter* player = GetPlayerCharacter(); player != nullptr && orbs->GetCollectorList().empty())
        orbs->AddCollector(hxGame::ObjectRef<Actor>(player));
}

// Takes the channel by reference and sets it to -1, so a second call cannot stop a sound that has
// since been given the same channel.
void AICharacterGulpatron::StopSound(int32_t& channel)
{
    if (channel >= 0)
        Audio().StopSoundEffect(channel);
    channel = -1;
}
