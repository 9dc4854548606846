/*
 * Runs a collectable from activation to collection. Activation either takes the body out of the
 * world or makes it loose, depending on IsPickupUndamaged, and a knock switches the first state to
 * the second. Update first drops gold rechargers already recorded in the level, then tests for the
 * hero, and only then moves the pick-up. Collection plays a sound, may start a help conversation,
 * changes the progress records and the HUD, and kills the object. The spin angle advanced in
 * Update is turned into a pose by SetModelTransform.
 */
#include "Objects/MapObjects/PickUp.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Managers/ConversationManager.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "SaveGame/Progress.h"
#include "Settings/TuningConstants.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/ScaleformMessageBox.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Model/Model.h"

#include <cmath>

HX_REGISTER_CLASS(PickUp, Actor, "Visible")
HX_REGISTER_PROPERTIES(PickUp)

namespace {

constexpr float kTwoPi = 6.2831855f;

struct KindInfo {
    int32_t sound;       // entry of the level's positional table; -1 plays none
    const char* message; // string key of the message box; null shows none
};

// Indexed directly by PickUpType, so the rows must stay in the order of Kind.
constexpr KindInfo kKinds[PickUp::kKindCount] = {
    {21, nullptr},
    {23, "cSTRING_PICKUP_SMALL_CHARGE"},
    {23, "cSTRING_PICKUP_LARGE_CHARGE"},
    {24, "cSTRING_PICKUP_SPARKULE"},
    {26, "cSTRING_PICKUP_RECHARGE_ENHANCER"},
    {25, "cSTRING_PICKUP_RECHARGE_ENHANCER_GOLD"},
    {-1, "cSTRING_ABILITY_BOOST_COLLECTED"},
    {-1, "cSTRING_ABILITY_AIM_MODE_COLLECTED"},
    {-1, "cSTRING_ABILITY_EVASIVE_DASH_COLLECTED"},
    {-1, "cSTRING_ABILITY_THREE_HIT_COMBO_COLLECTED"},
    {-1, "cSTRING_ABILITY_DOUBLE_JUMP_COLLECTED"},
    {-1, "cSTRING_ABILITY_EXPLOSION_SHIELD_COLLECTED"},
};

// The abilities of the kinds from kEnableBoost on.
constexpr PlayerAbility kAbilities[] = {kAbilityBoost,         kAbilityAimMode,    kAbilityEvasiveDash,
                                        kAbilityThreeHitCombo, kAbilityDoubleJump, kAbilityExplosionShield};

// A help conversation's first line set; without a conversation manager no help starts.
bool StartHelpConversation(const char* conversation)
{
    auto* conversations = GameObjects::FindNamed<ConversationManager>(ConversationManager::kObjectName);
    return conversations != nullptr && conversations->StartConversation(conversation, "1");
}

hxPhysics::PhysicsObject* Rigid(hxPhysics::IPhysicsObject* body)
{
    // Gives null for a missing body or one of another class, so callers test the result before
    // using gravity or mass.
    return dynamic_cast<hxPhysics::PhysicsObject*>(body);
}

// Asked only once a hero was found inside the game.
PlayerProgress* Player() { return VexaroonApp::GetInstance()->GetPlayerProgress(); }
// Null outside the game (tools and fuzzing make pick-ups too).
LevelProgress* Level()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetLevelProgress() : nullptr;
}

} // namespace

void PickUp::DeclareProperties(hxGame::Serialiser<PickUp>& table)
{
    using T = PickUp;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>(
        "PickUpType", &T::PickUpType, "Credits", "TEMPLATE",
        "Credits,0,Explosion_Charge_Small,1,Explosion_Charge_Large,2,Sparkule,3,Recharge_Enhancer_Green,4,"
        "Recharge_Enhancer_Gold,5,Enable_Boost,6,Enable_Aim_Mode,7,Enable_EvasiveDash,8,Enable_3HitCombo,9,"
        "Enable_DoubleJump,10,Enable_ExplosionShield,11,"));
    table.Add(std::make_unique<Serialise_S32<T>>("PickUpValue", &T::PickUpValue, 1, 0, 1000, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("IsPickupUndamaged", &T::IsPickupUndamaged, 1, "HIDDEN"));
}

PickUp::PickUp()
{
    mCollisionGroup = kGroup;
    mCollisionMask = kMask;
    mSharedModel = 1;
}

void PickUp::OnActivate()
{
    Actor::OnActivate();
    SetUpBody();
}

void PickUp::SetUpBody()
{
    // The flag alone picks the state, so a pick-up already knocked loose stays loose when it is
    // activated again.
    if (IsPickupUndamaged == 0) {
        MakeBodyLoose();
        return;
    }
    RemoveBodyFromWorld();
    if (hxPhysics::PhysicsObject* body = Rigid(mBody.get()))
        body->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
}

void PickUp::MakeBodyLoose()
{
    if (!mBody)
        return;
    // The bit is added with an or, so repeated calls leave the mask as it is after the first.
    mCollisionMask |= kLooseMaskBit;
    // Added again so the mask takes effect; joining a world gives the body the world's gravity.
    RemoveBodyFromWorld();
    AddBodyToWorld();
    if (hxPhysics::PhysicsObject* body = Rigid(mBody.get()))
        body->SetGravity(Vector3(0.0f, gcGravity, 0.0f));
}

void PickUp::Knock(const Vector3& velocity)
{
    if (!mBody)
        return;
    // Only the first knock converts the pick-up; later ones just push it again. The angle is
    // zeroed because UpdateMotion stops advancing it for loose pick-ups, and a leftover value
    // would freeze the model turned and raised.
    if (IsPickupUndamaged != 0) {
        IsPickupUndamaged = 0;
        mSpinAngle = 0.0f;
        MakeBodyLoose();
    }
    SetBodyKind(hxPhysics::kKindDynamic);
    // The old velocity is cleared so that the result depends on this push alone. With mass 2 and a
    // velocity of 10, the impulse is 10 and the body leaves at speed 5, half the push whatever the
    // mass.
    mBody->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
    const hxPhysics::PhysicsObject* body = Rigid(mBody.get());
    mBody->ApplyImpulse(velocity * ((body != nullptr ? body->GetMass() : PhysicsMass) * 0.5f));
}

void PickUp::Update(float dt)
{
    Actor::Update(dt);
    // Actor::Update may have ended the object, and a gold recharger switched off here must be
    // neither collected nor moved.
    if (hxGame::Object::IsDead() || CheckGoldRecharger())
        return;
    // A record can make a hero outside the game too, where there are no progress records to give to.
    if (PlayerCharacter* player = GetPlayerCharacter();
        player != nullptr && Level() != nullptr && CheckCollection(*player))
        return;
    // Lowered after the collection test, which needs a value below zero. Starting from 0, a
    // pick-up therefore cannot be taken in its first update, only from the next one on.
    mCollectDelay -= dt;
    UpdateMotion(dt);
    // Squared lengths are compared, which saves a square root. This ends loose pick-ups that fell
    // or were thrown out of the level.
    if (LengthSquared(Position) > kWorldRadiusSquared || Position.y < kLowestY)
        OnKill();
}

void PickUp::UpdateMotion(float dt)
{
    if (IsPickupUndamaged != 0) {
        const bool charge = PickUpType == kChargeSmall || PickUpType == kChargeLarge;
        // Charges make half a turn per second, the other kinds a full one: after 0.5 seconds a
        // charge has turned a quarter and a credit a half.
        mSpinAngle += kTwoPi * (charge ? dt * 0.5f : dt);
        // Keeps the angle within one turn either way, so it does not lose float precision as time
        // passes.
        while (mSpinAngle < -kTwoPi)
            mSpinAngle += kTwoPi;
        while (mSpinAngle > kTwoPi)
            mSpinAngle -= kTwoPi;
        return;
    }
    if (!mBody)
        return;
    // The fall is capped; the sideways speed shrinks in the same ratio.
    Vector3 v(0.0f, 0.0f, 0.0f);
    mBody->GetLinearVelocity(v);
    // With a cap of -20, a velocity of (4, -40) becomes (2, -20), which keeps the direction of the
    // fall. The z speed is set to zero.
    if (v.y < gcObjectMaxFallSpeed)
        mBody->SetLinearVelocity(Vector3(v.x * gcObjectMaxFallSpeed / v.y, gcObjectMaxFallSpeed, 0.0f));
}

bool PickUp::CheckGoldRecharger()
{
    const LevelProgress* level = Level();
    // The level is tested for null before it is asked, since this also runs outside the game.
    if (PickUpType != kRechargeGold || level == nullptr || !level->IsGoldRechargerFound(GetId()))
        return false;
    // Switched off rather than killed, so none of the collection effects run a second time.
    SetActive(0);
    return true;
}

bool PickUp::CheckCollection(PlayerCharacter& player)
{
    if (mCollectDelay >= 0.0f || !player.IntersectsBox(AABB(Position, CollisionWDH.x, CollisionWDH.y, CollisionWDH.z)))
        return false;
    // The range test guards both the kKinds lookups and the kAbilities index in ApplyToPlayer. An
    // unknown kind is still killed below, so its error is not printed every frame.
    if (PickUpType >= 0 && PickUpType < kKindCount) {
        if (kKinds[PickUpType].sound >= 0)
            PlayLevelSound3D(static_cast<uint32_t>(kKinds[PickUpType].sound), Position, kSoundVolume);
        StartHelpOnce();
        ApplyToPlayer(player);
    } else {
        hxCore::Print("ERROR!  %s: PickUpType %d is no kind of pick-up; it gives nothing\n", GetName(), PickUpType);
    }
    Kill();
    return true;
}

void PickUp::StartHelpOnce()
{
    struct Help {
        Kind kind;
        const char* conversation;
        bool (PlayerProgress::*shown)() const;
        void (PlayerProgress::*setShown)();
    };
    static constexpr Help kHelp[] = {
        {kSparkule, "sparkule", &PlayerProgress::IsSparkuleHelpShown, &PlayerProgress::SetSparkuleHelpShown},
        {kRechargeGreen, "greenrecharge", &PlayerProgress::IsGreenRechargeHelpShown,
         &PlayerProgress::SetGreenRechargeHelpShown},
        {kRechargeGold, "goldrecharge", &PlayerProgress::IsGoldRechargeHelpShown,
         &PlayerProgress::SetGoldRechargeHelpShown},
    };
    PlayerProgress& progress = *Player();
    // The order of the tests matters: the conversation starts only if the help was not shown yet,
    // and it is marked as shown only if it did start. A failed start leaves the flag clear, so the
    // next pick-up of that kind tries again.
    for (const Help& help : kHelp)
        if (help.kind == PickUpType && !(progress.*help.shown)() && StartHelpConversation(help.conversation))
            (progress.*help.setShown)();
}

void PickUp::ApplyToPlayer(PlayerCharacter& player)
{
    PlayerProgress& progress = *Player();
    LevelProgress& level = *Level();
    switch (PickUpType) {
    case kCredits:
        // The value counts for credits only, while coins count pick-ups: one worth 5 adds 5
        // credits and 1 coin.
        progress.SetLevelCredits(progress.GetLevelCredits() + PickUpValue);
        player.SetHudPickupCount(progress.GetLevelCredits());
        level.SetCoins(level.GetCoins() + 1);
        break;
    case kChargeSmall:
    case kChargeLarge:
        // The cast keeps the fraction in the division. Without a meter the charge is lost, but the
        // pick-up is still used up.
        if (ExplosionMeter* meter = player.GetExplosionMeter())
            meter->AddCharge(static_cast<float>(PickUpValue) / meter->GetChargeDivisor());
        break;
    case kSparkule:
        level.AddSparkuleFound(GetId());
        player.RefreshCollectablesHud();
        break;
    case kRechargeGreen:
        level.SetGreenRechargers(level.GetGreenRechargers() + 1);
        player.RefreshRechargeHud();
        break;
    case kRechargeGold:
        progress.IncGoldRechargersFound();
        player.RefreshRechargeHud();
        // Stores the id that CheckGoldRecharger looks for when this object is updated again.
        level.AddGoldRechargerFound(GetId());
        break;
    // Relies on the caller's range check: kind 6 gives index 0 and kind 11 gives index 5, the last
    // entry. A new kind placed before kEnableBoost needs its own case, or the index turns
    // negative.
    default: progress.SetLevelAbility(kAbilities[PickUpType - kEnableBoost], 1); break;
    }
    if (ParticleManager* particles = ParticleManager::Find()) {
        const uint32_t id = particles->CreatePooledParticle(kEffectPool, 0, nullptr, Vector3(1.0f, 1.0f, 1.0f));
        particles->TriggerParticle(id, Position, 1);
    }
    if (const char* message = kKinds[PickUpType].message)
        ScaleformMessageBox::Display(message);
}

void PickUp::SetModelTransform(const Matrix44& body)
{
    if (mModel == nullptr)
        return;
    Matrix44 m = body;
    if (CollisionShape == 1) {
        // The height is read before the matrix is replaced by a plain turn about y, which discards
        // the body's own rotation. Bob and spin share one angle: a quarter turn lifts the model by
        // the full 0.1, three quarters lower it by as much.
        const Vector3 t = m.GetTranslation() + Vector3(0.0f, 1.0f, 0.0f) * (std::sin(mSpinAngle) * kBobHeight);
        m = Matrix44::MakeRotationY(mSpinAngle);
        m.SetTranslation(t);
    }
    mModel->SetTransform(m * Matrix44::MakeScale(Scale));
}
