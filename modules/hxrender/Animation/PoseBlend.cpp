/*
 * Combines two weighted poses, mirrors a pose in place, and takes local poses through world space
 * to matrices. Joints and user channels carry byte weights: a linear blend shifts the share
 * towards the heavier source, while the layered operations add the second pose to the first or
 * subtract it. Blended rotations may not have unit length; LocalToWorld normalises its results,
 * and the formula in PoseToMatrices relies on unit quaternions.
 */
#include "hxrender/Animation/PoseBlend.h"

#include <algorithm>
#include <cmath>

namespace {

// Weights come back as bytes; anything that is not a number becomes 0.
uint8_t ToWeight(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value + 0.5f);
}

float ApplyUserFlags(float value, uint8_t flags)
{
    return (flags & SkeletonBlock::kClampToUnit) ? std::clamp(value, 0.0f, 1.0f) : value;
}

// Share of the second source when the sources weigh a and b (both above 0) and the branch asks for u.
float LinearShare(float a, float b, float u) { return b > a ? (b - a + a * u) / b : b * u / a; }

void BlendLinear(const Pose& out, const Pose& first, const Pose& second, float factor, const SkeletonBlock& skeleton)
{
    // out may be one of the sources, so both weights are read before the joint's weight is
    // written, and a new JointPose is complete before it is assigned. A joint that neither source
    // weights keeps what out held.
    for (uint32_t j = 0; j < skeleton.GetJointCount(); ++j) {
        const uint8_t wa = first.JointWeight(j);
        const uint8_t wb = second.JointWeight(j);
        uint8_t weight = 0;
        if (wa == 0 && wb != 0) {
            out.joints[j] = second.joints[j];
            weight = wb;
        } else if (wa != 0 && wb == 0) {
            out.joints[j] = first.joints[j];
            weight = wa;
        } else if (wa != 0) {
            const float a = wa / 255.0f;
            const float b = wb / 255.0f;
            // The heavier source is the divisor, and equal weights give factor itself. With a = 1,
            // b = 0.2 and factor 0.5, s = 0.2 x 0.5 / 1 = 0.1 and the weight is (0.9 + 0.02) x 255
            // = 234.6, stored as 235.
            const float s = LinearShare(a, b, factor);
            const JointPose& from = first.joints[j];
            const JointPose& to = second.joints[j];
            out.joints[j] =
                JointPose{hxQuat::Slerp(from.rotation, to.rotation, s),
                          hxQuat::Lerp(from.translation, to.translation, s), hxQuat::Lerp(from.scale, to.scale, s)};
            weight = ToWeight((a * (1.0f - s) + b * s) * 255.0f);
        }
        out.jointWeights[j] = weight;
    }
    for (uint32_t u = 0; u < skeleton.GetUserChannelCount(); ++u) {
        const uint8_t wa = first.UserWeight(u);
        const uint8_t wb = second.UserWeight(u);
        // Unlike a joint, a user channel that neither source weights is still written, as 0.
        float value = 0.0f;
        uint8_t weight = 0;
        if (wa == 0 && wb != 0) {
            value = second.user[u];
            weight = wb;
        } else if (wa != 0 && wb == 0) {
            value = first.user[u];
            weight = wa;
        } else if (wa != 0) {
            const float a = wa / 255.0f;
            const float b = wb / 255.0f;
            const float s = LinearShare(a, b, factor);
            value = first.user[u] + s * (second.user[u] - first.user[u]);
            weight = ToWeight((a * (1.0f - s) + b * s) * 255.0f);
        }
        out.user[u] = ApplyUserFlags(value, skeleton.GetUserChannelFlags(u));
        out.userWeights[u] = weight;
    }
}

struct LayerRule {
    bool subtract;
    bool scaled;     // the layer's strength is factor x its weight, else full
    bool keepsLayer; // a layer weighted alone is copied
};

// A swapped code gets the same rule as its plain twin; BlendLayer takes base and layer in the
// order they are passed.
LayerRule RuleOf(uint16_t operation)
{
    return LayerRule{operation >= kBlendSubtractive, operation <= kBlendAdditiveScaledSwapped,
                     operation == kBlendAdditive || operation == kBlendAdditiveSwapped};
}

// Subtracting undoes adding: for unit rotations, layer x (conjugate(layer) x base) = base, and
// likewise l + (t - l) = t and k x (s / k) = s. The result runs from base at d = 0 to the full
// combination at d = 1.
JointPose LayerJoint(const JointPose& base, const JointPose& layer, float d, bool subtract)
{
    const Vector4 product = subtract ? hxQuat::Multiply(hxQuat::Conjugate(layer.rotation), base.rotation)
                                     : hxQuat::Multiply(base.rotation, layer.rotation);
    const Vector4& t = base.translation;
    const Vector4& l = layer.translation;
    const Vector4 translation = subtract ? Vector4(t.x - l.x, t.y - l.y, t.z - l.z, t.w - l.w)
                                         : Vector4(t.x + l.x, t.y + l.y, t.z + l.z, t.w + l.w);
    const Vector4& s = base.scale;
    const Vector4& k = layer.scale;
    const Vector4 scale = subtract ? Vector4(s.x / k.x, s.y / k.y, s.z / k.z, s.w / k.w)
                                   : Vector4(s.x * k.x, s.y * k.y, s.z * k.z, s.w * k.w);
    return JointPose{hxQuat::Slerp(base.rotation, product, d), hxQuat::Lerp(base.translation, translation, d),
                     hxQuat::Lerp(base.scale, scale, d)};
}

// Joints with weight 0 afterwards keep whatever out held.
void BlendLayer(const Pose& out, const Pose& base, const Pose& layer, uint16_t operation, float factor,
                const SkeletonBlock& skeleton)
{
    const LayerRule rule = RuleOf(operation);
    for (uint32_t j = 0; j < skeleton.GetJointCount(); ++j) {
        const uint8_t wa = base.JointWeight(j);
        const uint8_t wb = layer.JointWeight(j);
        uint8_t weight = 0;
        if (wa != 0 && wb != 0) {
            // A scaled operation with factor 0.5 and layer weight 102 gives d = 0.5 x 102 / 255 =
            // 0.2; the others ignore factor.
            const float d = rule.scaled ? factor * wb / 255.0f : 1.0f;
            out.joints[j] = LayerJoint(base.joints[j], layer.joints[j], d, rule.subtract);
            // The sum saturates: 200 + 100 is stored as 255 instead of wrapping to 44.
            weight = static_cast<uint8_t>(std::min(255, wa + wb));
        } else if (wa != 0 && !rule.subtract) {
            // A base without a layer survives the additive operations; after a subtractive one the
            // joint ends with weight 0.
            out.joints[j] = base.joints[j];
            weight = wa;
        } else if (wb != 0 && rule.keepsLayer) {
            out.joints[j] = layer.joints[j];
            weight = wb;
        }
        out.jointWeights[j] = weight;
    }
    for (uint32_t u = 0; u < skeleton.GetUserChannelCount(); ++u) {
        const uint8_t wa = base.UserWeight(u);
        const uint8_t wb = layer.UserWeight(u);
        const uint8_t flags = skeleton.GetUserChannelFlags(u);
        const float a = base.user[u];
        const float b = layer.user[u];
        float value = 0.0f;
        uint8_t weight = 0;
        if (wa != 0 && wb != 0) {
            const float d = rule.scaled ? factor * wb / 255.0f : 1.0f;
            // With this flag the larger or smaller value wins outright, and d has no effect.
            if (flags & SkeletonBlock::kAdditiveTakesExtreme)
                value = rule.subtract ? std::min(a, b) : std::max(a, b);
            else
                value = rule.subtract ? a - b : a + b * d;
            weight = static_cast<uint8_t>(std::min(255, wa + wb));
        } else if (wa != 0 && !rule.subtract) {
            value = a;
            weight = wa;
        } else if (wb != 0 && rule.keepsLayer) {
            value = b;
            weight = wb;
        }
        out.user[u] = ApplyUserFlags(value, flags);
        out.userWeights[u] = weight;
    }
}

} // namespace

void BlendPoses(const Pose& out, const Pose& first, const Pose& second, uint16_t operation, float factor,
                const SkeletonBlock& skeleton)
{
    // The flags are set only after the blend. If out is also a source, setting them earlier would
    // expose weight bytes not yet written in place of the implied 255.
    if (operation == kBlendLinear)
        BlendLinear(out, first, second, factor, skeleton);
    else
        BlendLayer(out, first, second, operation, factor, skeleton);
    *out.flags = Pose::kJointWeightsValid | Pose::kUserWeightsValid;
}

void MirrorPose(const Pose& pose, std::span<const MirrorRecord> mirrors, uint32_t jointCount)
{
    for (const MirrorRecord& mirror : mirrors) {
        if (mirror.jointA >= jointCount || mirror.jointB >= jointCount)
            continue;
        JointPose& a = pose.joints[mirror.jointA];
        JointPose& b = pose.joints[mirror.jointB];
        // Both joints are copied because each field writes to both, and a later field may read a
        // component already replaced. If jointA equals jointB, the two writes store the same
        // value. Scales and weights are not exchanged.
        const JointPose oldA = a;
        const JointPose oldB = b;
        // Fields in order: rotation x, translation x, rotation y, translation y, rotation z, translation z, rotation w.
        for (uint32_t field = 0; field < 7; ++field) {
            // The lowest four flag bits are not read. Field 3 uses shift 16, is odd and so a
            // translation, and has component 3 / 2 = 1, which is y. Bits 1001 there store the
            // other joint's negated translation y.
            const uint32_t bits = (mirror.flags >> (28 - 4 * field)) & 0xF;
            const float sign = (bits & 8) ? -1.0f : 1.0f;
            const int source = static_cast<int>(bits & 3);
            const int component = static_cast<int>(field / 2);
            const bool rotation = field % 2 == 0;
            Vector4& toA = rotation ? a.rotation : a.translation;
            Vector4& toB = rotation ? b.rotation : b.translation;
            toA.Set(component, sign * (rotation ? oldB.rotation : oldB.translation)[source]);
            toB.Set(component, sign * (rotation ? oldA.rotation : oldA.translation)[source]);
        }
    }
}

void LocalToWorld(const Pose& world, const Pose& local, const SkeletonBlock& skeleton, const JointPose& root)
{
    // A child reads its parent's finished world transform, so the list has to name parents before
    // their children. Joints missing from the list are not written.
    for (uint32_t i = 0; i < skeleton.GetHierarchyEntryCount(); ++i) {
        const SkeletonBlock::HierarchyEntry entry = skeleton.GetHierarchyEntry(i);
        const JointPose& parent = (entry.parentWord & SkeletonBlock::kParentIsRoot)
                                      ? root
                                      : world.joints[entry.parentWord & SkeletonBlock::kParentIndexMask];
        const JointPose& joint = local.joints[entry.joint];
        // The flag stops only the inheritance of scale; the parent's scale still stretches the
        // child's translation. An unrotated parent at x = 10 with scale 2 puts a child at local x
        // = 3 at 3 x 2 + 10 = 16.
        const Vector4 inherited =
            (entry.parentWord & SkeletonBlock::kKeepOwnScale) ? Vector4(1.0f, 1.0f, 1.0f, 1.0f) : parent.scale;
        const Vector4& t = joint.translation;
        const Vector4& ps = parent.scale;
        const Vector3 moved = hxQuat::Rotate(parent.rotation, Vector3(t.x * ps.x, t.y * ps.y, t.z * ps.z)) +
                              parent.translation.GetVector3();
        const Vector4& s = joint.scale;
        // Normalising at each joint keeps length errors from interpolated rotations from building
        // up along the chain.
        world.joints[entry.joint] =
            JointPose{hxQuat::Normalise(hxQuat::Multiply(parent.rotation, joint.rotation)), Vector4(moved, 0.0f),
                      Vector4(s.x * inherited.x, s.y * inherited.y, s.z * inherited.z, s.w * inherited.w)};
    }
}

void PoseToMatrices(Matrix34* out, const Pose& pose, uint32_t jointCount)
{
    for (uint32_t j = 0; j < jointCount; ++j) {
        const JointPose& joint = pose.joints[j];
        const float x = joint.rotation.x, y = joint.rotation.y, z = joint.rotation.z, w = joint.rotation.w;
        // Row c of r is the image of axis c; reading r[column][row] below turns these images into
        // columns, and s[column] applies scale before rotation. A quarter turn about z (z = w =
        // 0.7071) gives r[0] = (0, 1, 0), so x turns to y.
        const float r[3][3] = {{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y},
                               {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x},
                               {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y}};
        const float s[3] = {joint.scale.x, joint.scale.y, joint.scale.z};
        const float t[3] = {joint.translation.x, joint.translation.y, joint.translation.z};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                out[j].m[row][column] = r[column][row] * s[column];
            out[j].m[row][3] = t[row];
        }
    }
}
