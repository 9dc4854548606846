/*
 * Lets the standing or crouching hero steer the blast's centre and draws a forecast of its effect.
 * Update moves the aim point, picks the nearest actor inside the guide and, whenever the timer
 * lapses, has PreviewTarget throw a clone of that actor's body through the level's physics world.
 * The slots in mPreviews own these clones, and a slot is free exactly when its ghost is null.
 * Enter builds the sprites and the blocker body, Render places the markers from the clones'
 * transforms, and Exit takes everything down.
 */
#include "Characters/Player/States/AimMode.h"

#include "Level/LevelServices.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"

#include <algorithm>
#include <numbers>

namespace Name = PlayerStateName;

namespace {

constexpr float kBlend = 0.1f;
constexpr float kGuideSpin = std::numbers::pi_v<float> / 8.0f;
constexpr float kInnerRimScale = 1.7f;
// The aim point from the feet: ahead, up, and the stick's reach.
constexpr float kAimAhead = 0.53125f;
constexpr float kAimUp = 0.78125f;
constexpr float kAimReachX = 0.5625f;
constexpr float kAimReachY = 1.34375f;
constexpr float kBlockerDepth = 0.8f;
constexpr std::uint16_t kBlockerGroup = 1;
constexpr std::uint16_t kBlockerMask = 128;
// The blocker's mask is 128, the ghosts' own group, and the ghosts' mask 25615 (16384 + 8192 +
// 1024 + 15) holds the blocker's bit 1 but not 128, so ghosts do not collide with one another.
constexpr std::uint16_t kGhostGroup = 128;
constexpr std::uint16_t kGhostMask = 25615;
constexpr std::uint32_t kAimKeys = 1065;
constexpr std::uint32_t kAimKeyUp = 1064;
constexpr std::uint32_t kAimKeyDown = 1063;
constexpr std::uint32_t kAimKeyRight = 1062;
constexpr std::uint32_t kAimKeyLeft = 1061;
constexpr int32_t kBoxEffect = 13;
constexpr int32_t kSphereEffect = 14;
constexpr int32_t kCapsuleEffect = 15;
// The order must follow enum Sprite, as CreateSprites uses one index for both arrays.
constexpr const char* kSpriteTextures[] = {"guide_outer_rim.tex", "guide_inner_rim.tex", "guide_box.tex",
                                           "guide_circle.tex", "guide_capsule.tex"};

// A body without a primitive counts as a mesh, which the effect and marker choices send to the
// capsule case.
int PrimitiveType(const hxPhysics::PhysicsObject& body)
{
    const hxPhysics::CollisionPrimitive* primitive = body.GetPrimitive();
    return primitive != nullptr ? primitive->GetType() : hxPhysics::kPrimitiveMesh;
}

// -1 or +1 while a key is held, else 0.
float KeyAxis(const vxInputActionMapper& input, std::uint32_t negative, std::uint32_t positive)
{
    // The positive key is asked first, so with both keys held the result is 1.
    if (input.IsHeld(positive, 0))
        return 1.0f;
    return input.IsHeld(negative, 0) ? -1.0f : 0.0f;
}

} // namespace

CCAimMode::CCAimMode() = default;

CCAimMode::~CCAimMode()
{
    ReleaseAllPreviews();
    DestroyBlockerBody();
}

void CCAimMode::Enter()
{
    PlayerCharacter& p = Player();
    mAimX = 0.0f;
    mAimY = 0.0f;
    p.SetTargetHorizontalSpeed(0.0f);
    mCrouchedAim = p.mCrouched;
    Play(mCrouchedAim ? PlayerAnim::kCrouchIdle : PlayerAnim::kIdle01, true, kBlend);
    // A step of 0 still fills mAimPoint, so the detonation centre and the guide have a place
    // before the first Update.
    UpdateAim(0.0f);
    p.SetExplosionCentre(mAimPoint);
    CreateSprites();
    UpdateGuide(0.0f);
    // At 0 the timer drops below zero in the first Update with a positive dt, so the first ghost
    // does not wait a quarter second.
    mPreviewTimer = 0.0f;
    ReleaseAllPreviews();
    CreateBlockerBody();
}

void CCAimMode::Update(float dt)
{
    PlayerCharacter& p = Player();
    // A branch that requests another state does not return: crouching, previews and detonation
    // below are still handled in this frame.
    if (p.mLaunchPending) {
        ChangeState(Name::kJumping);
    } else if (!p.IsOnGround()) {
        ChangeState(Name::kFalling);
    } else if (p.GetInput()->IsAimHeld()) {
        UpdateAim(dt);
        p.SetExplosionCentre(mAimPoint);
    } else {
        ChangeState(mCrouchedAim ? Name::kCrouch : Name::kIdle);
    }

    const bool down = p.IsDownHeld();
    if (down && !mCrouchedAim) {
        Play(PlayerAnim::kCrouch, false, kBlend);
        Queue(PlayerAnim::kCrouchIdle, false, kBlend);
        mCrouchedAim = true;
        p.mCrouched = true;
    } else if (!down && mCrouchedAim) {
        Play(PlayerAnim::kIdle01, true, kBlend);
        mCrouchedAim = false;
        p.mCrouched = false;
    }

    mGuideRadius = p.GetExplosionRadius();
    const std::uint32_t targetId = FindTarget();
    // The timer restarts with or without a target, so an actor that comes into reach may wait up
    // to 0.25 s. With a life of 1 s, about four or five ghosts live at once, well below the 16
    // slots.
    mPreviewTimer -= dt;
    if (mPreviewTimer < 0.0f) {
        mPreviewTimer = kPreviewInterval;
        hxGame::Object* target = targetId != 0 ? hxGame::GetObjectManager()->GetObjectById(targetId) : nullptr;
        if (target != nullptr && target->IsA(Actor::sClassId))
            PreviewTarget(*static_cast<Actor*>(target));
    }
    UpdatePreviews(dt);
    UpdateGuide(dt);

    // Only a movable object under the hero lifts it; otherwise it keeps aiming.
    if (p.Detonate() && !p.mLaunchPending) {
        if ((p.mGroundGroup & PlayerCharacter::kGroupMovable) != 0) {
            LaunchUpward();
            ChangeState(Name::kJumping);
        }
        ReleaseAllPreviews();
    }
    RequestDeathIfDead();
}

void CCAimMode::Exit()
{
    DestroyBlockerBody();
    ReleaseAllPreviews();
    DestroySprites();
}

void CCAimMode::UpdateAim(float dt)
{
    PlayerCharacter& p = Player();
    const vxInputActionMapper& input = *p.GetInput();
    if (input.IsHeld(kAimKeys, 0)) {
        mAimY = std::clamp(mAimY + KeyAxis(input, kAimKeyDown, kAimKeyUp) * kKeyAimRate * dt, -1.0f, 1.0f);
        mAimX = std::clamp(mAimX + KeyAxis(input, kAimKeyLeft, kAimKeyRight) * kKeyAimRate * dt, -1.0f, 1.0f);
    } else {
        mAimY = input.GetAimY(0);
        mAimX = input.GetAimX(0);
    }
    const Vector3 foot = p.GetFootPosition();
    mAimPoint = Vector3(foot.x + static_cast<float>(p.GetFacing()) * kAimAhead + mAimX * kAimReachX,
                        foot.y + kAimUp - mAimY * kAimReachY, p.GetPosition().z);
}

// Both rims derive from one angle: the outer turns at pi/4 radians a second, the inner the other
// way at pi/8. With a radius of 2 the outer is scaled to 4 and the inner to 3.4.
void CCAimMode::UpdateGuide(float dt)
{
    mSpin += dt * kGuideSpin;
    if (QuadSprite* outer = mSprites[kOuterRim].get()) {
        outer->SetRotation(2.0f * mSpin);
        outer->Scale(2.0f * mGuideRadius, 2.0f * mGuideRadius);
        outer->SetPosition(mAimPoint);
    }
    if (QuadSprite* inner = mSprites[kInnerRim].get()) {
        inner->SetRotation(-mSpin);
        inner->Scale(kInnerRimScale * mGuideRadius, kInnerRimScale * mGuideRadius);
        inner->SetPosition(mAimPoint);
    }
}

std::uint32_t CCAimMode::FindTarget() const
{
    std::uint32_t targetId = 0;
    hxGame::ObjectList* list = hxGame::GetObjectManager()->FindList(kUpdatedList);
    if (list == nullptr)
        return targetId;
    // Starting from the radius lets one comparison test both reach and nearness. With a radius of
    // 2 and actors at 1.5, 1.2 and 1.2 in list order, the second wins, as an equal distance does
    // not replace it.
    float best = mGuideRadius;
    list->Walk([&](hxGame::ObjectRef<hxGame::Object>& handle) {
        hxGame::Object* object = handle.Get();
        if (object == nullptr || !object->IsUpdatable() || !object->IsA(Actor::sClassId))
            return;
        const Actor& actor = *static_cast<Actor*>(object);
        if (!actor.IsAimTarget())
            return;
        // Measured to the actor's closest point, so a large actor counts as soon as its edge is
        // inside the guide.
        const float d = Length(mAimPoint - actor.GetClosestPoint(mAimPoint));
        if (d < best) {
            best = d;
            targetId = object->GetId();
        }
    });
    return targetId;
}

// The early returns all come before AddToWorld; after it the ghost goes on to its slot, so
// ReleasePreview can take it out of the world again.
void CCAimMode::PreviewTarget(Actor& target)
{
    const ExplosionImpact impact(Player(), mAimPoint, target);
    auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(target.GetPhysicsObject());
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    if (!impact.IsInRange() || body == nullptr || world == nullptr)
        return;
    const auto free = std::find_if(mPreviews.begin(), mPreviews.end(),
                                   [](const AimPreview& preview) { return preview.ghost == nullptr; });
    if (free == mPreviews.end())
        return;
    std::unique_ptr<hxPhysics::PhysicsObject> ghost(body->Clone());
    if (ghost == nullptr)
        return;

    Matrix44 transform;
    body->GetTransform(transform);
    ghost->SetTransform(transform);
    ghost->SetAngularFactor(Vector3(0.0f, 0.0f, 0.0f));
    ghost->AddToWorld(world, Actor::kAxisLocks, kGhostGroup, kGhostMask, body->GetUserValue());
    // Made dynamic before the push, since an impulse does not move a static body.
    ghost->SetKind(hxPhysics::kKindDynamic);
    ghost->ApplyImpulse(impact.GetImpulse());
    if (target.IsA(CRC32String("Projectile")))
        ghost->SetGravity(Vector3(0.0f, 0.0f, 0.0f));

    free->size = target.GetScale();
    int32_t effect = kCapsuleEffect;
    switch (PrimitiveType(*ghost)) {
    case hxPhysics::kPrimitiveSphere: effect = kSphereEffect; break;
    case hxPhysics::kPrimitiveBox:
        effect = kBoxEffect;
        free->size = target.GetSize();
        break;
    default: break;
    }
    free->particle = StartPooledEffect(effect, transform.GetTranslation());
    free->life = kPreviewLife;
    Actor::ClampBodySpeed(*ghost);
    free->ghost = std::move(ghost);
}

void CCAimMode::UpdatePreviews(float dt)
{
    for (AimPreview& preview : mPreviews) {
        if (preview.ghost == nullptr)
            continue;
        preview.life -= dt;
        if (preview.life < 0.0f)
            ReleasePreview(preview);
    }
}

// Works on an empty slot too: StopEffect skips id 0 and a null ghost is passed over. That lets
// Enter, Exit and the destructor release all slots without asking which are in use.
void CCAimMode::ReleasePreview(AimPreview& preview)
{
    StopEffect(preview.particle);
    if (preview.ghost != nullptr)
        preview.ghost->RemoveFromWorld();
    preview.ghost.reset();
    preview.life = -1.0f;
}

void CCAimMode::ReleaseAllPreviews()
{
    for (AimPreview& preview : mPreviews)
        ReleasePreview(preview);
}

// A static box in the hero's place, seen only by the ghosts, so they bounce off the hero.
void CCAimMode::CreateBlockerBody()
{
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    if (mpBlocker != nullptr || world == nullptr)
        return;
    PlayerCharacter& p = Player();
    Vector3 size(p.GetSize().x, p.GetSize().y, kBlockerDepth);
    if (const hxPhysics::IPhysicsObject* body = p.GetPhysicsObject())
        if (const hxPhysics::CollisionPrimitive* primitive = body->GetPrimitive()) {
            primitive->GetSize(size);
            // GetSize was given the whole vector, so the fixed depth goes back in.
            size.z = kBlockerDepth;
        }
    mpBlocker = std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(size), 1.0f,
                                                           hxPhysics::kKindStatic, true);
    mpBlocker->AddToWorld(world, Actor::kAxisLocks, kBlockerGroup, kBlockerMask, static_cast<int>(p.GetId()));
    Matrix44 place = Matrix44::Identity();
    // Set once on entry; nothing here moves the blocker while aiming.
    place.SetTranslation(p.GetPosition());
    mpBlocker->SetTransform(place);
}

void CCAimMode::DestroyBlockerBody()
{
    if (mpBlocker != nullptr)
        mpBlocker->RemoveFromWorld();
    mpBlocker.reset();
}

void CCAimMode::CreateSprites()
{
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    if (device == nullptr)
        return;
    for (int i = 0; i < kSpriteCount; ++i) {
        if (mSprites[i] != nullptr)
            continue;
        mSprites[i] = std::make_unique<QuadSprite>();
        mSprites[i]->Create(device, kSpriteTextures[i]);
    }
}

void CCAimMode::DestroySprites()
{
    for (std::unique_ptr<QuadSprite>& sprite : mSprites) {
        if (sprite != nullptr)
            sprite->Destroy();
        sprite.reset();
    }
}

void CCAimMode::Render()
{
    Viewport* viewport = GetLevelServices().mpSceneViewport;
    if (viewport == nullptr)
        return;
    DrawPreviewMarkers();
    for (Sprite rim : {kOuterRim, kInnerRim})
        if (mSprites[rim] != nullptr)
            mSprites[rim]->Render(viewport);
}

// One sprite per shape serves all ghosts of that shape, so it must be placed and rendered for one
// ghost before the next changes it. The viewport is passed on unchecked, as Render has tested it.
void CCAimMode::DrawPreviewMarkers()
{
    Viewport* viewport = GetLevelServices().mpSceneViewport;
    for (const AimPreview& preview : mPreviews) {
        if (preview.ghost == nullptr)
            continue;
        const int type = PrimitiveType(*preview.ghost);
        QuadSprite* marker = type == hxPhysics::kPrimitiveSphere ? mSprites[kCircleMarker].get()
                             : type == hxPhysics::kPrimitiveBox  ? mSprites[kBoxMarker].get()
                                                                 : mSprites[kCapsuleMarker].get();
        if (marker == nullptr)
            continue;
        marker->SetRotation(0.0f);
        if (marker == mSprites[kCapsuleMarker].get())
            marker->Scale(kCapsuleMarkerScale, kCapsuleMarkerScale);
        marker->Scale(preview.size.x, preview.size.y);
        Matrix44 transform;
        preview.ghost->GetTransform(transform);
        marker->SetPosition(transform.GetTranslation());
        marker->Render(viewport);
    }
}
