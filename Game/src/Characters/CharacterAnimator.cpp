/*
 * Drives an Animator's seven channels from one record per channel, which holds its weight, fade
 * and length. Loading creates the player and the animation list, and the play methods point a
 * channel at a loaded animation and rewrite its record. Update then moves the fades, passes the
 * weights on, advances the player, starts a queued animation when it is due and hands the pose to
 * the model. PlayAnimation treats a base channel as free when its recorded weight is exactly zero,
 * so the weights also decide where the next animation goes.
 */
#include "Characters/CharacterAnimator.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Animation/AnimationData.h"
#include "hxrender/Animation/Animator.h"
#include "hxrender/Model/Model.h"

#include <cstring>

namespace {

constexpr float kShortestFade = 0.0001f;
// A fade whose target lies below this counts as a fade-out, so its channel may be cleared at the
// end.
constexpr float kStoppedWeight = 0.001f;

bool EndsWith(const std::string& name, const char* ending)
{
    // The size test comes first because name.size() - n would wrap round for a name shorter than
    // the ending.
    const size_t n = std::strlen(ending);
    return name.size() >= n && name.compare(name.size() - n, n, ending) == 0;
}

} // namespace

CharacterAnimator::CharacterAnimator() = default;

CharacterAnimator::~CharacterAnimator() { UnloadAnimations(); }

void CharacterAnimator::LoadAnimations(int32_t count, const char* const* names)
{
    UnloadAnimations();
    mCurrent = kNoChannel;
    mQueue.clear();
    mpPlayer = std::make_unique<Animator>();
    mpPlayer->Initialise(nullptr, kChannelCount);
    if (mpSkeleton != nullptr)
        mpPlayer->SetSkeleton(mpSkeleton);
    ResourceManager& resources = ResourceManager::GetInstance();
    for (int32_t i = 0; i < count && names != nullptr; ++i) {
        std::string name = names[i] != nullptr ? names[i] : "";
        const bool additive = EndsWith(name, ".aani");
        // "walk" becomes "walk.ani", while "walk.ani" and "wave.aani" stay as they are; only the
        // second of those loads as "anim_add".
        std::string file = additive || EndsWith(name, ".ani") ? name : name + ".ani";
        hxCore::Resource* loaded = resources.Load(additive ? "anim_add" : "anim", file.c_str());
        mNames.push_back(std::move(name));
        // A failed load still takes its place as null, so the three lists keep the caller's
        // indices and Find can turn the entry away.
        mAnimations.push_back(dynamic_cast<AnimationData*>(loaded));
        mAdditive.push_back(additive);
    }
}

void CharacterAnimator::UnloadAnimations()
{
    // The player goes first, since its channels were given pointers to the animations released
    // below.
    if (mpPlayer) {
        mpPlayer->Shutdown();
        mpPlayer.reset();
    }
    for (AnimationData* animation : mAnimations)
        if (animation != nullptr)
            ResourceManager::GetInstance().Release(animation);
    mAnimations.clear();
    mAdditive.clear();
    mNames.clear();
    for (int32_t c = 0; c < kChannelCount; ++c)
        mChannels[c] = AnimChannelState();
    mQueue.clear();
}

void CharacterAnimator::SetModel(Model* model)
{
    // Update uses both pointers without owning them, so the model has to be cleared here before it
    // is destroyed.
    mpModel = model;
    mpSkeleton = model != nullptr ? model->GetSkeleton() : nullptr;
    // Even a null skeleton: the player must not keep one that goes with the model it had.
    if (mpPlayer)
        mpPlayer->SetSkeleton(mpSkeleton);
}

void CharacterAnimator::ClearModel() { SetModel(nullptr); }

const AnimationData* CharacterAnimator::Find(int32_t index) const
{
    // Testing the player here too lets the play methods use it without a check of their own once
    // they hold an animation.
    if (!mpPlayer || index < 0 || index >= static_cast<int32_t>(mAnimations.size()))
        return nullptr;
    return mAnimations[static_cast<size_t>(index)];
}

float CharacterAnimator::GetAnimationDuration(int32_t index) const
{
    const AnimationData* animation = Find(index);
    return animation != nullptr ? animation->GetDuration() : 0.0f;
}

void CharacterAnimator::PlayAnimation(int32_t index, bool loop, float blendTime, bool clearQueue, float startFraction,
                                      float speed)
{
    if (clearQueue)
        mQueue.clear();
    const AnimationData* animation = Find(index);
    if (animation == nullptr)
        return;
    int32_t chosen = -1;
    // Free channels are sought from 2 down to 0. If all three still carry weight, the one with the
    // least is taken over: weights 0.5, 0.2 and 0.3 give channel 1.
    for (int32_t c = kBaseChannels - 1; c >= 0 && chosen < 0; --c)
        if (mChannels[c].weight == 0.0f)
            chosen = c;
    if (chosen < 0) {
        // Starts above the usual 0 to 1 range; if no weight is below 2, channel 0 is taken.
        float lowest = 2.0f;
        for (int32_t c = 0; c < kBaseChannels; ++c)
            if (mChannels[c].weight < lowest) {
                lowest = mChannels[c].weight;
                chosen = c;
            }
    }
    if (chosen < 0)
        chosen = 0;
    const float duration = animation->GetDuration();
    const bool reverse = speed < 0.0f;
    // Direction is passed apart from speed, so a speed of -1.5 becomes 1.5 played backward. The
    // start is a share of the length: 0.25 of a 2-second animation begins at 0.5. The weight is 0
    // here and the fade below raises it.
    mpPlayer->SetChannel(static_cast<uint32_t>(chosen), animation, 0.0f, reverse ? -speed : speed,
                         loop ? AnimChannel::kLoop : AnimChannel::kPlayOnce,
                         reverse ? AnimChannel::kBackward : AnimChannel::kForward, startFraction * duration,
                         mAdditive[static_cast<size_t>(index)] ? 1 : 0);
    AnimChannelState& record = mChannels[chosen];
    record = AnimChannelState();
    record.active = true;
    record.animation = index;
    record.length = duration;
    record.loop = loop;
    // FadeChannel works from the recorded weight, so the record must be reset before this. The
    // stop flag has no effect on a target of 1, which is above kStoppedWeight.
    FadeChannel(chosen, 1.0f, blendTime, true);
    for (int32_t c = 0; c < kBaseChannels; ++c)
        if (c != chosen && mChannels[c].weight > 0.0f)
            FadeChannel(c, 0.0f, blendTime, true);
    mCurrent = chosen;
    // A waiting animation is timed against the one just started, so the queue clock begins again.
    mQueueTime = 0.0f;
}

void CharacterAnimator::PlayOnChannel(int32_t channel, int32_t index, float weight, float startTime, bool loop,
                                      bool reverse)
{
    const AnimationData* animation = Find(index);
    if (!IsValidChannel(channel) || animation == nullptr)
        return;
    // The weight applies at once, without a fade. mCurrent and the queue clock are left alone, so
    // a layer does not change which channel the queue follows.
    mpPlayer->SetChannel(static_cast<uint32_t>(channel), animation, weight, 1.0f,
                         loop ? AnimChannel::kLoop : AnimChannel::kPlayOnce,
                         reverse ? AnimChannel::kBackward : AnimChannel::kForward, startTime,
                         mAdditive[static_cast<size_t>(index)] ? 1 : 0);
    // A fresh record: a fade left from before, even one set while the channel was idle, would pull the
    // new weight away.
    AnimChannelState& record = mChannels[channel];
    record = AnimChannelState();
    record.active = true;
    record.animation = index;
    record.weight = weight;
    record.targetWeight = weight;
    record.length = animation->GetDuration();
    record.loop = loop;
}

void CharacterAnimator::PlayOnChannelAtFraction(int32_t index, bool loop, int32_t channel, float startFraction,
                                                float speed)
{
    PlayOnChannel(channel, index, 1.0f, startFraction * GetAnimationDuration(index), loop, false);
    // Has to follow PlayOnChannel, which sets the speed to 1.
    SetChannelSpeed(channel, speed);
}

void CharacterAnimator::StopChannel(int32_t channel)
{
    if (!IsValidChannel(channel))
        return;
    if (mpPlayer)
        mpPlayer->StopChannel(static_cast<uint32_t>(channel));
    mChannels[channel].active = false;
    mChannels[channel].stopWhenFaded = false;
}

void CharacterAnimator::FadeChannel(int32_t channel, float target, float time, bool stopWhenFaded)
{
    if (!IsValidChannel(channel))
        return;
    const float t = time > 0.0f ? time : kShortestFade;
    AnimChannelState& record = mChannels[channel];
    record.targetWeight = target;
    record.fadeTimeLeft = t;
    // Going from 0.25 to 1 in 0.5 seconds gives 1.5 per second. A fade that replaces another
    // starts from the weight reached so far, so there is no jump.
    record.fadeRate = (target - record.weight) / t;
    record.stopWhenFaded = stopWhenFaded;
    record.fading = true;
}

void CharacterAnimator::FadeAnimation(int32_t index, float target, float time, bool stopWhenFaded)
{
    for (int32_t c = 0; c < kBaseChannels; ++c)
        if (mChannels[c].animation == index && mChannels[c].weight > 0.0f)
            FadeChannel(c, target, time, stopWhenFaded);
}

void CharacterAnimator::SetChannelWeight(int32_t channel, float weight)
{
    if (!IsValidChannel(channel))
        return;
    AnimChannelState& record = mChannels[channel];
    // The target and the fade flag change too, or a running fade would move the weight away in the
    // next Update.
    record.weight = weight;
    record.targetWeight = weight;
    record.fading = false;
    if (mpPlayer)
        mpPlayer->SetChannelWeight(static_cast<uint32_t>(channel), weight);
}

void CharacterAnimator::SetChannelSpeed(int32_t channel, float speed)
{
    if (IsValidChannel(channel) && mpPlayer)
        mpPlayer->SetChannelSpeed(static_cast<uint32_t>(channel), speed);
}

void CharacterAnimator::QueueAnimation(int32_t index, bool loop, float blendTime, bool clearFirst, float startFraction,
                                       int32_t channel)
{
    if (clearFirst)
        mQueue.clear();
    mQueue.push_back(QueuedAnimation{index, loop, blendTime, startFraction, channel});
}

void CharacterAnimator::ClearChannel(int32_t channel)
{
    if (mpPlayer)
        mpPlayer->StopChannel(static_cast<uint32_t>(channel));
    // Zero weight makes a base channel free for PlayAnimation again. The animation, length and
    // loop flag stay, so the queue test and GetCurrentAnimation still work after the current
    // animation has ended.
    AnimChannelState& record = mChannels[channel];
    record.weight = 0.0f;
    record.active = false;
    record.fading = false;
}

bool CharacterAnimator::IsChannelPlaying(int32_t channel) const
{
    return mpPlayer && mChannels[channel].active && mpPlayer->IsChannelPlaying(static_cast<uint32_t>(channel));
}

void CharacterAnimator::StartQueued(const QueuedAnimation& entry)
{
    if (entry.channel == kQueueChannel)
        PlayAnimation(entry.animation, entry.loop, entry.blendTime, false, entry.startFraction, 1.0f);
    else
        // Layers started from the queue always loop.
        PlayOnChannel(entry.channel, entry.animation, 1.0f, 0.0f, true, false);
}

void CharacterAnimator::Update(float dt)
{
    if (!mpPlayer)
        return;
    // Fades only run forward: a negative step would lengthen them.
    const float fadeDt = dt > 0.0f ? dt : 0.0f;
    for (int32_t c = 0; c < kChannelCount; ++c) {
        AnimChannelState& record = mChannels[c];
        if (!record.active)
            continue;
        if (record.fading) {
            record.fadeTimeLeft -= fadeDt;
            // A fade from 0 to 1 over 0.1 seconds in steps of 0.04 gives 0.4, then 0.8; the third
            // step overruns the time and sets exactly 1, so rounding errors do not remain.
            if (record.fadeTimeLeft < 0.0f) {
                record.weight = record.targetWeight;
                record.fadeTimeLeft = 0.0f;
                record.fading = false;
                if (record.stopWhenFaded && record.targetWeight < kStoppedWeight) {
                    ClearChannel(c);
                    continue;
                }
            } else {
                record.weight += fadeDt * record.fadeRate;
            }
        }
        mpPlayer->SetChannelWeight(static_cast<uint32_t>(c), record.weight);
        // An animation that ends in mid-fade keeps its channel until the fade is over; after that,
        // a channel the player no longer plays is freed.
        if (!record.fading && !mpPlayer->IsChannelPlaying(static_cast<uint32_t>(c)))
            ClearChannel(c);
    }
    if (mpPlayer->GetSkeleton() != nullptr)
        mpPlayer->Update(dt);
    mQueueTime += dt;
    // The next animation starts early enough to blend over the end of the current one: with a
    // length of 2 seconds and a blend of 0.25, once the clock reaches 1.75. At most one entry
    // starts per Update, and with no current channel the queue waits.
    if (mCurrent != kNoChannel && !mQueue.empty() &&
        mQueue.front().blendTime >= mChannels[mCurrent].length - mQueueTime) {
        // Copied because pop_front destroys the front entry before StartQueued reads it.
        const QueuedAnimation entry = mQueue.front();
        mQueue.pop_front();
        StartQueued(entry);
    }
    if (mpModel != nullptr && mpSkeleton != nullptr)
        mpModel->SetBonePalette(mpPlayer->GetSkinningMatrices(), mpSkeleton->GetJointCount());
}

bool CharacterAnimator::IsAnyChannelPlaying() const
{
    for (int32_t c = 0; c < kChannelCount; ++c)
        if (IsChannelPlaying(c))
            return true;
    return false;
}

bool CharacterAnimator::IsAnimationPlaying(int32_t index) const
{
    for (int32_t c = 0; c < kChannelCount; ++c)
        if (mChannels[c].animation == index && IsChannelPlaying(c))
            return true;
    return false;
}

int32_t CharacterAnimator::GetCurrentAnimation() const
{
    return mCurrent == kNoChannel ? -1 : mChannels[mCurrent].animation;
}

bool CharacterAnimator::IsCurrentLooping() const { return mCurrent != kNoChannel && mChannels[mCurrent].loop; }

float CharacterAnimator::GetChannelTime(int32_t channel) const
{
    return IsValidChannel(channel) && mpPlayer ? mpPlayer->GetChannelTime(static_cast<uint32_t>(channel)) : 0.0f;
}

float CharacterAnimator::GetChannelPhase(int32_t channel) const
{
    // A one-frame animation has no length to divide by.
    if (!IsValidChannel(channel) || !IsChannelPlaying(channel) || !(mChannels[channel].length > 0.0f))
        return 0.0f;
    return GetChannelTime(channel) / mChannels[channel].length;
}

float CharacterAnimator::GetAnimationPhase(int32_t index) const
{
    for (int32_t c = 0; c < kChannelCount; ++c)
        if (mChannels[c].animation == index && IsChannelPlaying(c))
            return GetChannelPhase(c);
    // An animation that is not playing counts as finished: phase 1 here, and its full duration in
    // GetAnimationTime.
    return 1.0f;
}

float CharacterAnimator::GetAnimationTime(int32_t index) const
{
    for (int32_t c = 0; c < kChannelCount; ++c)
        if (mChannels[c].animation == index && IsChannelPlaying(c))
            return GetChannelTime(c);
    return GetAnimationDuration(index);
}

const Matrix44* CharacterAnimator::GetJointMatrices() const
{
    return mpPlayer && mpPlayer->GetSkeleton() != nullptr ? mpPlayer->GetJointMatrices() : nullptr;
}
