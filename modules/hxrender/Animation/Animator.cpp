/*
 * Turns the playing channels of an animator into joint world and skinning matrices. Each Update
 * moves the channel times, rebuilds the blend tree from the channels that count, evaluates it into
 * 3x4 matrices and converts those to the 4x4 arrays handed to callers. The channel setters only
 * store values, which take effect at the next Update. The animations and the skeleton are held by
 * plain pointer and not owned, so they must outlive their use here.
 */
#include "hxrender/Animation/Animator.h"

#include "hxrender/Animation/AnimEvaluation.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/EvalCheck.h"
#include "hxrender/Animation/SkeletonBlock.h"

#include <utility>

namespace {

// The 3x4 column-vector form transposed into a row-vector Matrix44 whose fourth column is 0.
Matrix44 ToMatrix44(const Matrix34& m)
{
    Matrix44 out;
    // Column c becomes row c, so the translation lands in row 3, whose last element is 0 too and
    // not 1.
    for (int c = 0; c < 4; ++c)
        out.SetRow(c, Vector4(m.m[0][c], m.m[1][c], m.m[2][c], 0.0f));
    return out;
}

// A paused channel is not playable, so it leaves the blend as well as standing still; it does not
// hold its pose.
bool IsPlayable(const AnimChannel& channel)
{
    return channel.mode != AnimChannel::kStopped && !channel.paused && channel.animation &&
           channel.animation->GetData();
}

// Below this covered share, BuildBlendTree takes a factor of 0 instead of dividing by next to
// nothing.
constexpr float kNegligibleWeight = 0.00001f;

} // namespace

size_t Animator::Initialise(void* platform, uint32_t channelCount)
{
    mPlatform = platform;
    mChannels.assign(channelCount, AnimChannel{});
    mLeaves.assign(channelCount + 1, BlendLeaf{});
    mLeafWeights.assign(channelCount + 1, 0.0f);
    // A chain over n leaves has n - 1 branches, so this is enough even with the extra base-pose
    // leaf. BuildBlendTree writes these arrays by index and relies on the sizes set here.
    mBranches.assign(channelCount, BlendBranch{});
    mScratch = MakeAlignedBytes(kAnimScratchSize);
    mRoot = JointPose::Identity();
    return InitAnimEvalContext(mContext, 0, 0, 0, nullptr);
}

void Animator::Shutdown()
{
    mChannels.clear();
    mLeaves.clear();
    mLeafWeights.clear();
    mBranches.clear();
    mScratch.reset();
    mJointWorld34.clear();
    mSkinning34.clear();
    mSkinning.clear();
    mJointWorld.clear();
    mLeafCount = 0;
    ReleaseAnimEvalContext(mContext);
}

void Animator::SetSkeleton(ISkeleton* skeleton)
{
    mSkeleton = skeleton;
    const size_t joints = skeleton ? skeleton->GetJointCount() : 0;
    mJointWorld34.assign(joints, Matrix34::Identity());
    mSkinning34.assign(joints, Matrix34::Identity());
    mSkinning.assign(joints, Matrix44::Identity());
    mJointWorld.assign(joints, Matrix44::Identity());
}

// Needs a channel that passed IsPlayable, since the animation is used without a null test.
void Animator::Advance(AnimChannel& channel, float dt) const
{
    if (channel.mode != AnimChannel::kLoop && channel.mode != AnimChannel::kPlayOnce)
        return;
    const float duration = channel.animation->GetDuration();
    const float step = dt * channel.speed;
    float delta = 0.0f;
    if (channel.direction == AnimChannel::kForward)
        delta = step;
    else if (channel.direction == AnimChannel::kBackward)
        delta = -step;
    else
        return;
    channel.time += delta;
    // A negative dt or speed runs the time the other way: check the edge it runs towards. A still channel
    // checks the edge of its direction.
    const bool towardsEnd = delta > 0.0f || (delta == 0.0f && channel.direction == AnimChannel::kForward);
    // Landing exactly on an edge is not past it. With a duration of 2, a loop at 1.9 moved by 0.3
    // reaches 2.2 and restarts at 0, not at 0.2.
    const bool pastEdge = towardsEnd ? channel.time > duration : channel.time < 0.0f;
    if (!pastEdge)
        return;
    // A loop restarts exactly at the other edge; a single play stops and keeps its time.
    if (channel.mode == AnimChannel::kLoop) {
        channel.time = towardsEnd ? 0.0f : duration;
    } else {
        // The channel stops being playable at once, so the blend built later in the same Update
        // already leaves it out.
        channel.animation = nullptr;
        channel.mode = AnimChannel::kStopped;
    }
}

void Animator::Update(float dt)
{
    // The bound skeleton may have been given other data since SetSkeleton: the evaluation writes one matrix
    // per joint it has now.
    if (mSkeleton && mSkeleton->GetJointCount() != mJointWorld34.size())
        SetSkeleton(mSkeleton);
    for (AnimChannel& channel : mChannels)
        if (IsPlayable(channel))
            Advance(channel, dt);
    // Follows the advance because the leaves copy each channel's time.
    BuildBlendTree();
    // Without a leaf or skeleton data the 3x4 matrices keep their last values, so the previous
    // pose stays.
    if (mLeafCount > 0 && mSkeleton && mSkeleton->GetData())
        Evaluate();
    for (size_t j = 0; j < mJointWorld34.size(); ++j) {
        mSkinning[j] = ToMatrix44(mSkinning34[j]);
        mJointWorld[j] = ToMatrix44(mJointWorld34[j]);
    }
}

// Leaves: additive channels first, then normal ones. A chain of branches adds every additive leaf at full
// strength on top of the weighted average of the normal leaves.
void Animator::BuildBlendTree()
{
    uint32_t count = 0;
    uint32_t additive = 0;
    for (int32_t pass : {1, 0}) {
        for (const AnimChannel& channel : mChannels) {
            // The negated test also drops a NaN weight. An additive value other than 0 or 1
            // matches neither pass, so such a channel is left out.
            if (!IsPlayable(channel) || !(channel.weight > 0.0f) || channel.additive != pass)
                continue;
            const uint8_t* data = channel.animation->GetData();
            mLeaves[count] = BlendLeaf{data, AnimationBlock(data).GetHeaderSize(), 0, channel.time};
            mLeafWeights[count++] = channel.weight;
        }
        if (pass == 1)
            additive = count;
    }
    // Additive layers with nothing below them are laid on the skeleton's base pose.
    if (additive > 0 && additive == count) {
        mLeaves[count] = BlendLeaf{nullptr, 0, 0, 0.0f};
        mLeafWeights[count++] = 1.0f;
    }
    mLeafCount = count;
    // A lone leaf needs no branch, and its weight has no effect, because weights reach the
    // evaluation only as branch factors.
    if (count < 2)
        return;

    const uint32_t normal = count - additive;
    const uint32_t last = count - 2;
    // A single normal leaf shares the last branch with the last additive leaf. With 2 additive and
    // 1 normal leaf there are 2 branches, both additive; with 2 additive and 3 normal there are 4,
    // additive then linear in pairs.
    const uint32_t additiveBranches = normal == 1 ? additive - 1 : additive;
    for (uint32_t k = 0; k <= last; ++k) {
        BlendBranch& branch = mBranches[k];
        // Each branch joins leaf k with the result of the next branch; the last one joins the two
        // remaining leaves.
        branch.first = static_cast<uint16_t>(k == last ? BlendBranch::kLeafIndex | (count - 1)
                                                       : BlendBranch::kBranchIndex | (k + 1));
        branch.second = static_cast<uint16_t>(BlendBranch::kLeafIndex | k);
        branch.flags = 0;
        const bool layer = k < additiveBranches || (k == last && normal == 1);
        branch.operation = layer ? kBlendAdditiveScaled : kBlendLinear;
        // An additive channel's weight only decides whether it takes part. The linear factors set
        // here are overwritten below.
        branch.factor = layer || k == last ? 1.0f : 0.0f;
    }
    // Branch h averages normal leaves h..count-1: it takes leaf h at its share of what it covers.
    float total = 0.0f;
    for (uint32_t i = additive; i < count; ++i)
        total += mLeafWeights[i];
    float covered = mLeafWeights[count - 1] / total;
    // Runs from the second-last leaf back to the first normal one. Weights 1, 1 and 2 give shares
    // 0.25, 0.25 and 0.5: the middle leaf gets 0.25 / 0.75, a third, and the first 0.25 / 1, which
    // leaves each leaf its own share in the result.
    for (uint32_t h = count - 1; h-- > additive;) {
        const float share = mLeafWeights[h] / total;
        covered += share;
        mBranches[h].factor = covered < kNegligibleWeight ? 0.0f : share / covered;
    }
}

void Animator::Evaluate()
{
    // On failure the skinning matrices stay as the last successful evaluation left them.
    if (!EvaluateBlendTree(mJointWorld34.data(), mContext, 0, mSkeleton->GetData(), mBranches.data(), GetBranchCount(),
                           mLeaves.data(), mLeafCount, mRoot, mScratch.get(), kAnimScratchSize))
        return;
    const SkeletonBlock skeleton(mSkeleton->GetData());
    // The inverse bind matrix stands on the right so that it applies first: from bind pose into
    // the joint's space, then out to the joint's current place.
    for (size_t j = 0; j < mJointWorld34.size(); ++j)
        mSkinning34[j] = mJointWorld34[j] * skeleton.GetInverseBindMatrix(static_cast<uint32_t>(j));
}

const AnimChannel* Animator::Channel(uint32_t index) const
{
    // An index out of range gives null, which the callers test before touching the channel.
    return HX_EVAL_CHECK(index < mChannels.size(), "animation channel %u of %zu", index, mChannels.size())
               ? &mChannels[index]
               : nullptr;
}

// Forwards to the const overload to keep one range check; the cast is sound because this object is
// not const.
AnimChannel* Animator::Channel(uint32_t index) { return const_cast<AnimChannel*>(std::as_const(*this).Channel(index)); }

void Animator::SetChannel(uint32_t channel, const IAnimationData* animation, float weight, float speed, int32_t mode,
                          int32_t direction, float startTime, int32_t additive)
{
    if (AnimChannel* c = Channel(channel))
        *c = AnimChannel{startTime, weight, speed, mode, direction, animation, 0, additive};
}

void Animator::StopChannel(uint32_t channel)
{
    // Time, weight and the pause flag survive a stop.
    if (AnimChannel* c = Channel(channel)) {
        c->animation = nullptr;
        c->mode = AnimChannel::kStopped;
    }
}

void Animator::StopAll()
{
    for (uint32_t i = 0; i < mChannels.size(); ++i)
        StopChannel(i);
}

void Animator::PauseChannel(uint32_t channel)
{
    if (AnimChannel* c = Channel(channel))
        c->paused = 1;
}

void Animator::PauseAll()
{
    for (uint32_t i = 0; i < mChannels.size(); ++i)
        PauseChannel(i);
}

void Animator::ResumeChannel(uint32_t channel)
{
    if (AnimChannel* c = Channel(channel))
        c->paused = 0;
}

void Animator::ResumeAll()
{
    for (uint32_t i = 0; i < mChannels.size(); ++i)
        ResumeChannel(i);
}

bool Animator::IsChannelPaused(uint32_t channel) const
{
    const AnimChannel* c = Channel(channel);
    return c && c->paused != 0;
}

const IAnimationData* Animator::GetChannelAnimation(uint32_t channel) const
{
    const AnimChannel* c = Channel(channel);
    return c ? c->animation : nullptr;
}

void Animator::SetChannelTime(uint32_t channel, float time)
{
    if (AnimChannel* c = Channel(channel))
        c->time = time;
}

float Animator::GetChannelTime(uint32_t channel) const
{
    const AnimChannel* c = Channel(channel);
    return c ? c->time : 0.0f;
}

void Animator::SetChannelWeight(uint32_t channel, float weight)
{
    if (AnimChannel* c = Channel(channel))
        c->weight = weight;
}

void Animator::SetChannelSpeed(uint32_t channel, float speed)
{
    if (AnimChannel* c = Channel(channel))
        c->speed = speed;
}

bool Animator::IsChannelPlaying(uint32_t channel) const
{
    const AnimChannel* c = Channel(channel);
    // Looks at the mode alone, so a paused channel still counts as playing.
    return c && c->mode != AnimChannel::kStopped;
}

IAnimator* NewAnimator() { return new Animator(); }

void DeleteAnimator(IAnimator* animator) { delete animator; }
