#pragma once

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/BlendTree.h"
#include "hxrender/Animation/IAnimationData.h"
#include "hxrender/Animation/PoseStack.h"
#include "hxrender/Animation/Skeleton.h"

#include "hxcore/maths/Matrix44.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One animation playing on one channel of an animator.
struct AnimChannel {
    enum Mode : int32_t { kStopped = 0, kPlayOnce = 1, kLoop = 2 };
    enum Direction : int32_t { kForward = 0, kBackward = 1 };

    float time = 0.0f;
    float weight = 1.0f; // takes part in the blend only while above 0
    float speed = 1.0f;
    int32_t mode = kStopped;
    int32_t direction = kForward;
    const IAnimationData* animation = nullptr; // not owned
    int32_t paused = 0;
    int32_t additive = 0; // 1: laid on top of the normal channels at full strength
};

// Plays skeletal animations on one skeleton: advances its channels, blends them and produces joint world
// matrices and skinning matrices (world times inverse bind) once per Update. Calling order: Initialise,
// SetSkeleton, then SetChannel and Update; Shutdown before deleting. A channel index at or above the
// channel count is a fatal assertion and the call does nothing.
class IAnimator {
public:
    virtual ~IAnimator() = default;

    // The platform object is kept, not used. Returns the evaluation context's set-up result.
    virtual size_t Initialise(void* platform, uint32_t channelCount) = 0;
    virtual void Shutdown() = 0;
    virtual void Update(float dt) = 0;
    // (Re)sizes every matrix array for the skeleton's joints, all identity.
    virtual void SetSkeleton(ISkeleton* skeleton) = 0;
    virtual ISkeleton* GetSkeleton() const = 0;
    virtual void SetChannel(uint32_t channel, const IAnimationData* animation, float weight, float speed, int32_t mode,
                            int32_t direction, float startTime, int32_t additive) = 0;
    virtual void StopChannel(uint32_t channel) = 0;
    virtual void StopAll() = 0;
    virtual void PauseChannel(uint32_t channel) = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeChannel(uint32_t channel) = 0;
    virtual void ResumeAll() = 0;
    virtual bool IsChannelPaused(uint32_t channel) const = 0;
    virtual const IAnimationData* GetChannelAnimation(uint32_t channel) const = 0;
    virtual void SetChannelTime(uint32_t channel, float time) = 0;
    virtual float GetChannelTime(uint32_t channel) const = 0;
    virtual void SetChannelWeight(uint32_t channel, float weight) = 0;
    virtual void SetChannelSpeed(uint32_t channel, float speed) = 0;
    virtual bool IsChannelPlaying(uint32_t channel) const = 0;
    // One matrix per joint in joint order, in row-vector form with the fourth column 0.
    virtual const Matrix44* GetSkinningMatrices() const = 0;
    virtual const Matrix44* GetJointMatrices() const = 0;
};

class Animator : public IAnimator {
public:
    size_t Initialise(void* platform, uint32_t channelCount) override;
    void Shutdown() override;
    void Update(float dt) override;
    void SetSkeleton(ISkeleton* skeleton) override;
    ISkeleton* GetSkeleton() const override { return mSkeleton; }
    void SetChannel(uint32_t channel, const IAnimationData* animation, float weight, float speed, int32_t mode,
                    int32_t direction, float startTime, int32_t additive) override;
    void StopChannel(uint32_t channel) override;
    void StopAll() override;
    void PauseChannel(uint32_t channel) override;
    void PauseAll() override;
    void ResumeChannel(uint32_t channel) override;
    void ResumeAll() override;
    bool IsChannelPaused(uint32_t channel) const override;
    const IAnimationData* GetChannelAnimation(uint32_t channel) const override;
    void SetChannelTime(uint32_t channel, float time) override;
    float GetChannelTime(uint32_t channel) const override;
    void SetChannelWeight(uint32_t channel, float weight) override;
    void SetChannelSpeed(uint32_t channel, float speed) override;
    bool IsChannelPlaying(uint32_t channel) const override;
    const Matrix44* GetSkinningMatrices() const override { return mSkinning.data(); }
    const Matrix44* GetJointMatrices() const override { return mJointWorld.data(); }

    // The tree built by the last Update.
    uint32_t GetLeafCount() const { return mLeafCount; }
    uint32_t GetBranchCount() const { return mLeafCount < 2 ? 0 : mLeafCount - 1; }
    const BlendBranch* GetBranches() const { return mBranches.data(); }

private:
    AnimChannel* Channel(uint32_t index);
    const AnimChannel* Channel(uint32_t index) const;
    void Advance(AnimChannel& channel, float dt) const;
    void BuildBlendTree();
    void Evaluate();

    void* mPlatform = nullptr;
    ISkeleton* mSkeleton = nullptr;
    std::vector<Matrix34> mJointWorld34;
    std::vector<Matrix34> mSkinning34;
    std::vector<Matrix44> mSkinning;
    std::vector<Matrix44> mJointWorld;
    uint32_t mLeafCount = 0;
    // One leaf per channel and one for the base pose that carries additive layers when no normal channel plays.
    std::vector<BlendLeaf> mLeaves;
    std::vector<float> mLeafWeights;
    std::vector<BlendBranch> mBranches;
    std::vector<AnimChannel> mChannels;
    AlignedBytes mScratch;
    JointPose mRoot = JointPose::Identity(); // the parent of the skeleton's top joints
    AnimEvalContext mContext;
};

IAnimator* NewAnimator();
void DeleteAnimator(IAnimator* animator);
