#pragma once

#include "hxcore/maths/Matrix44.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Animator;
class AnimationData;
class ISkeleton;
class Model;

// One animator channel as the character animator drives it.
struct AnimChannelState {
    int32_t animation = -1;
    bool active = false;
    bool fading = false;
    bool stopWhenFaded = false;
    float weight = 0.0f;
    float targetWeight = 0.0f;
    float fadeTimeLeft = 0.0f;
    float fadeRate = 0.0f;
    float length = 0.0f;
    bool loop = false;
};

// An animation waiting to follow the current one.
struct QueuedAnimation {
    int32_t animation = 0;
    bool loop = false;
    float blendTime = 0.0f;
    float startFraction = 0.0f;
    int32_t channel = 7;
};

// Plays a set of skeletal animations on a model through a seven-channel animator: cross-fades on
// the base channels 0-2, layers on 3-6 and a queue of animations that follow the current one.
// An index outside the loaded set, a set that failed to load or no set at all plays nothing.
class CharacterAnimator {
public:
    static constexpr int32_t kChannelCount = 7;
    static constexpr int32_t kBaseChannels = 3;
    static constexpr int32_t kQueueChannel = 7;
    static constexpr int32_t kNoChannel = 7;

    CharacterAnimator();
    virtual ~CharacterAnimator();
    CharacterAnimator(const CharacterAnimator&) = delete;
    CharacterAnimator& operator=(const CharacterAnimator&) = delete;

    void LoadAnimations(int32_t count, const char* const* names);
    void UnloadAnimations();
    void SetModel(Model* model);
    void ClearModel();

    void PlayAnimation(int32_t index, bool loop, float blendTime, bool clearQueue, float startFraction, float speed);
    void PlayOnChannel(int32_t channel, int32_t index, float weight, float startTime, bool loop, bool reverse);
    void PlayOnChannelAtFraction(int32_t index, bool loop, int32_t channel, float startFraction, float speed);
    void StopChannel(int32_t channel);
    void FadeChannel(int32_t channel, float target, float time, bool stopWhenFaded);
    void FadeAnimation(int32_t index, float target, float time, bool stopWhenFaded);
    void SetChannelWeight(int32_t channel, float weight);
    void SetChannelSpeed(int32_t channel, float speed);
    void QueueAnimation(int32_t index, bool loop, float blendTime, bool clearFirst, float startFraction,
                        int32_t channel);
    void ClearQueue() { mQueue.clear(); }
    void Update(float dt);

    bool IsAnyChannelPlaying() const;
    bool IsAnimationPlaying(int32_t index) const;
    int32_t GetCurrentAnimation() const;
    bool IsCurrentLooping() const;
    float GetAnimationDuration(int32_t index) const;
    float GetChannelTime(int32_t channel) const;
    float GetChannelPhase(int32_t channel) const;
    float GetAnimationPhase(int32_t index) const;
    float GetAnimationTime(int32_t index) const;
    const Matrix44* GetJointMatrices() const;

    int32_t GetAnimationCount() const { return static_cast<int32_t>(mNames.size()); }
    const AnimChannelState& GetChannelState(int32_t channel) const { return mChannels[channel]; }
    size_t GetQueueLength() const { return mQueue.size(); }
    Model* GetAnimatedModel() const { return mpModel; }

private:
    bool IsValidChannel(int32_t channel) const { return channel >= 0 && channel < kChannelCount; }
    // The loaded animation of that index, null outside the set or when it did not load.
    const AnimationData* Find(int32_t index) const;
    void ClearChannel(int32_t channel);
    bool IsChannelPlaying(int32_t channel) const;
    void StartQueued(const QueuedAnimation& entry);

    std::vector<std::string> mNames;
    std::unique_ptr<Animator> mpPlayer;
    Model* mpModel = nullptr;
    ISkeleton* mpSkeleton = nullptr;
    std::vector<AnimationData*> mAnimations;
    std::vector<bool> mAdditive;
    AnimChannelState mChannels[kChannelCount];
    int32_t mCurrent = 0;
    float mQueueTime = 0.0f;
    std::deque<QueuedAnimation> mQueue;
};
