// 100 skeletons of 40 joints, each playing two cross-faded looping animations, against decoding the same
// two animations for each skeleton alone. After the usual table the animator's time per frame is printed
// as a multiple of the decoding's.

#include "RatioReporter.h"

#include "hxrender/Animation/Animator.h"
#include "hxrender/Animation/KeyframeDecoder.h"

#include "tools/animation/AnimationWriter.h"
#include "tools/animation/MemoryAnimation.h"
#include "tools/animation/SkeletonWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a skeleton and two animations in memory, then times two ways of posing from them. The
// baseline decodes both animations into one scratch pose array that is reused for each skeleton,
// while the other side updates 100 animators sharing one Scene and reads their skinning matrices.
// Both advance by 1/60 s per iteration and stagger the skeletons by the same 0.013 s.
constexpr uint32_t kJoints = 40;
constexpr int kSkeletons = 100;
constexpr float kFrameTime = 1.0f / 60.0f;

std::vector<uint8_t> MakeSkeleton()
{
    hxTools::SkeletonSource source;
    for (uint32_t j = 0; j < kJoints; ++j) {
        hxTools::SkeletonJointSource joint;
        joint.name = "joint" + std::to_string(j);
        // Joint 0 is the root; joints 1 and 2 hang from 0, and 3 and 4 from 1. A parent's index is
        // lower than its child's.
        joint.parent = j == 0 ? -1 : static_cast<int>((j - 1) / 2); // a branching tree
        joint.base.translation = Vector4(0.1f, 0.2f, 0.0f, 0.0f);
        source.joints.push_back(joint);
    }
    return hxTools::WriteSkeleton(source);
}

// Every joint turns, the root also moves; two seconds at 30 frames per second, packed.
std::vector<uint8_t> MakeAnimation(float phase)
{
    hxTools::AnimSource source;
    source.packed = true;
    // 61 samples span 60 intervals, which at 30 per second is the two seconds used for wrapping in
    // DecodeOnly.
    source.frameCount = 61;
    for (uint32_t j = 0; j < kJoints; ++j) {
        hxTools::AnimChannelSource rotation;
        rotation.kind = AnimKind::Rotation;
        rotation.target = static_cast<uint16_t>(j);
        for (uint32_t f = 0; f < source.frameCount; ++f) {
            // Adding j shifts the wave from joint to joint, so the joints do not all turn alike.
            // The angle stays within half a radian either way.
            const float angle = 0.5f * std::sin(phase + 0.2f * static_cast<float>(f + j));
            // A unit quaternion about the y axis, hence the half angle in both terms.
            rotation.samples.push_back(Vector4(0, std::sin(angle / 2), 0, std::cos(angle / 2)));
        }
        source.channels.push_back(rotation);
    }
    hxTools::AnimChannelSource root;
    root.kind = AnimKind::Translation;
    for (uint32_t f = 0; f < source.frameCount; ++f)
        root.samples.push_back(
            Vector4(0.05f * static_cast<float>(f), std::sin(phase + 0.3f * static_cast<float>(f)), 0, 0));
    source.channels.push_back(root);
    return hxTools::WriteAnimation(source);
}

struct Scene {
    Scene() : walk(MakeAnimation(0.0f)), run(MakeAnimation(1.3f))
    {
        const std::vector<uint8_t> bytes = MakeSkeleton();
        skeleton.SetData(bytes.data(), bytes.size());
    }

    Skeleton skeleton;
    hxTools::MemoryAnimation walk;
    hxTools::MemoryAnimation run;
};

void DecodeOnly(benchmark::State& state)
{
    Scene scene;
    std::vector<JointPose> joints(kJoints, JointPose::Identity());
    const AnimationBlock walk(scene.walk.GetData());
    const AnimationBlock run(scene.run.GetData());
    float time = 0.0f;
    for (auto _ : state) {
        time = std::fmod(time + kFrameTime, 2.0f);
        for (int s = 0; s < kSkeletons; ++s) {
            // Wrapped a second time because the stagger can pass the end: time 1.5 with s = 99
            // gives 2.787, which becomes 0.787.
            const float at = std::fmod(time + 0.013f * static_cast<float>(s), 2.0f);
            DecodeAnimationAt(PoseTarget{joints.data(), nullptr, kJoints, 0}, walk, at);
            DecodeAnimationAt(PoseTarget{joints.data(), nullptr, kJoints, 0}, run, at);
            benchmark::DoNotOptimize(joints.data());
        }
    }
}

// Lets unique_ptr run Shutdown before DeleteAnimator.
struct AnimatorDeleter {
    void operator()(IAnimator* animator) const
    {
        animator->Shutdown();
        DeleteAnimator(animator);
    }
};

void AnimatorUpdate(benchmark::State& state)
{
    Scene scene;
    // Declared after scene, so the animators are destroyed before the skeleton and animations they
    // were given pointers to.
    std::vector<std::unique_ptr<IAnimator, AnimatorDeleter>> animators;
    for (int s = 0; s < kSkeletons; ++s) {
        animators.emplace_back(NewAnimator());
        IAnimator& animator = *animators.back();
        animator.Initialise(nullptr, 7);
        animator.SetSkeleton(&scene.skeleton);
        // The last skeleton starts at 1.287 s, still inside the two seconds, so no wrap is needed
        // here.
        const float start = 0.013f * static_cast<float>(s);
        animator.SetChannel(0, &scene.walk, 0.7f, 1.0f, AnimChannel::kLoop, AnimChannel::kForward, start, 0);
        animator.SetChannel(1, &scene.run, 0.3f, 1.0f, AnimChannel::kLoop, AnimChannel::kForward, start, 0);
    }
    for (auto _ : state) {
        for (auto& animator : animators) {
            animator->Update(kFrameTime);
            benchmark::DoNotOptimize(animator->GetSkinningMatrices());
        }
    }
}

BENCHMARK(DecodeOnly)->Name("Skeletons100/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimatorUpdate)->Name("Skeletons100/animator")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
