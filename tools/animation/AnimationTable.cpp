/*
 * Compiles a text table of poses and timed keys into sampled animation sources. Compiler takes the
 * table line by line, storing poses by name and adding keys to the latest animation, so a pose
 * must come before its users and an anim before its keys. Once the lines are read, Finish samples
 * each animation at its rate into one rotation channel per turned joint and, if needed, a
 * translation channel for the first joint. Bad input is reported inside the compiler by throwing
 * std::invalid_argument.
 */
#include "tools/animation/AnimationTable.h"

#include "tools/support/SourceLine.h"

#include "hxrender/Animation/JointPose.h"

#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace hxTools {
namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kMaxRate = 120.0f;
constexpr float kMaxSeconds = 60.0f;

struct Pose {
    // An empty entry is not the same as an identity rotation: only entries with a value make
    // Sample create a channel for the joint.
    std::vector<std::optional<Vector4>> rotations; // per joint; none: the bind rotation
    Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
};

// The pose pointer refers to an element of the compiler's pose map. Elements of a std::map stay
// where they are as others are added, so it remains valid while the compiler lives. Zero seconds
// marks the last key.
struct Key {
    const Pose* pose;
    float seconds;
};

struct Animation {
    std::string name;
    float rate;
    std::vector<Key> keys;
};

// Builds a unit quaternion from half the angle: 90 degrees about x gives x and w of about 0.7071.
// An axis other than 0 or 1 means z.
Vector4 AxisRotation(int axis, float degrees)
{
    const float half = 0.5f * degrees * kDegrees;
    Vector4 q(0.0f, 0.0f, 0.0f, std::cos(half));
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
    return q;
}

Vector4 Triple(const std::string& text)
{
    const std::vector<float> v = ParseNumbers(text);
    if (v.size() != 3)
        throw std::invalid_argument("expected three numbers in " + text);
    return Vector4(v[0], v[1], v[2], 0.0f);
}

// Collects the statements of one table. It keeps a reference to the skeleton, which must outlive
// it.
class Compiler {
public:
    explicit Compiler(const TableSkeleton& skeleton) : mSkeleton(skeleton)
    {
        for (std::size_t i = 0; i < skeleton.names.size(); ++i)
            mJoints[skeleton.names[i]] = i;
    }

    void Line(const std::string& text)
    {
        SourceLine line;
        if (!SplitSourceLine(text, line))
            return;
        // A key must have no options, while pose and anim check theirs later: for a pose every
        // option left over is read as a joint name.
        if (line.keyword == "pose" && line.plain.size() == 1)
            AddPose(line);
        else if (line.keyword == "anim" && line.plain.size() == 1)
            AddAnimation(line);
        else if (line.keyword == "key" && (line.plain.size() == 1 || line.plain.size() == 2) && line.options.empty())
            AddKey(line);
        else
            throw std::invalid_argument("cannot read '" + line.keyword + "' statement");
    }

    void Finish(std::vector<NamedAnimation>& out) const
    {
        for (const Animation& animation : mAnimations) {
            // KeyAt falls back on the last key, so an animation without keys must not reach
            // Sample.
            if (animation.keys.empty())
                throw std::invalid_argument("animation " + animation.name + " has no key");
            out.push_back({animation.name, Sample(animation)});
        }
    }

private:
    void AddPose(SourceLine& line)
    {
        if (mPoses.contains(line.plain[0]))
            throw std::invalid_argument("pose " + line.plain[0] + " is named twice");
        Pose pose;
        pose.rotations.resize(mSkeleton.names.size());
        // Starts from a full copy of the earlier pose, offset included. Whatever this line then
        // gives replaces the copied value; it is not added to it.
        if (auto from = line.options.extract("from")) {
            pose = FindPose(from.mapped());
        }
        // Both from and offset are taken out of the options before the loop below, which treats
        // all remaining ones as joints.
        if (auto offset = line.options.extract("offset"))
            pose.offset = Triple(offset.mapped());
        for (const auto& [joint, angles] : line.options) {
            const auto found = mJoints.find(joint);
            if (found == mJoints.end())
                throw std::invalid_argument("pose " + line.plain[0] + " turns unknown joint " + joint);
            const Vector4 a = Triple(angles);
            pose.rotations[found->second] =
                hxQuat::Multiply(AxisRotation(2, a.z), hxQuat::Multiply(AxisRotation(1, a.y), AxisRotation(0, a.x)));
        }
        // Stored only after the whole line was accepted, so a pose cannot name itself in from.
        mPoses.emplace(line.plain[0], std::move(pose));
    }

    void AddAnimation(SourceLine& line)
    {
        for (const Animation& animation : mAnimations)
            if (animation.name == line.plain[0])
                throw std::invalid_argument("animation " + line.plain[0] + " is named twice");
        float rate = 30.0f;
        if (auto given = line.options.extract("rate"))
            rate = ParseNumber(given.mapped());
        if (!line.options.empty())
            throw std::invalid_argument("unknown option " + line.options.begin()->first);
        // Written as a negated range so that a NaN rate is refused too.
        if (!(rate >= 1.0f && rate <= kMaxRate))
            throw std::invalid_argument("rate outside 1 to 120");
        mAnimations.push_back({line.plain[0], rate, {}});
    }

    void AddKey(const SourceLine& line)
    {
        if (mAnimations.empty())
            throw std::invalid_argument("key before any anim");
        std::vector<Key>& keys = mAnimations.back().keys;
        // A key without seconds has no end, so nothing can follow it.
        if (!keys.empty() && keys.back().seconds <= 0.0f)
            throw std::invalid_argument("key after the last key (one without seconds)");
        const float seconds = line.plain.size() == 2 ? ParseNumber(line.plain[1]) : 0.0f;
        // An explicit zero is refused, which leaves 0 free to mean that no seconds were given.
        if (line.plain.size() == 2 && !(seconds > 0.0f))
            throw std::invalid_argument("seconds must be above 0");
        keys.push_back({&FindPose(line.plain[0]), seconds});
    }

    const Pose& FindPose(const std::string& name) const
    {
        const auto found = mPoses.find(name);
        if (found == mPoses.end())
            throw std::invalid_argument("unknown pose " + name);
        return found->second;
    }

    // The pose's value at a time: keys hold their pose, blended toward the next across the seconds.
    static const Key* KeyAt(const std::vector<Key>& keys, float& time)
    {
        // Reduces time to the part that lies within the returned key. With two keys of 0.5 s
        // before a last one, time 0.7 skips the first and returns the second with 0.2 left.
        for (const Key& key : keys) {
            if (key.seconds <= 0.0f || time < key.seconds)
                return &key;
            time -= key.seconds;
        }
        // Reached when even the last key has seconds and time is at the very end.
        return &keys.back();
    }

    AnimSource Sample(const Animation& animation) const
    {
        float length = 0.0f;
        for (const Key& key : animation.keys)
            length += key.seconds;
        if (length > kMaxSeconds)
            throw std::invalid_argument("animation " + animation.name + " lasts over 60 s");
        AnimSource source;
        source.sampleRate = animation.rate;
        // One frame more than the intervals, so both ends are sampled: 1 s at 30 a second gives
        // frames 0 to 30. A single key without seconds gives one frame, and channels with one
        // sample are later written as constants.
        source.frameCount = static_cast<uint32_t>(std::lround(length * animation.rate)) + 1;
        source.duration = length;

        const std::size_t joints = mSkeleton.names.size();
        std::vector<bool> turned(joints, false);
        bool moved = false;
        // Looks through the keys of this animation alone; a joint turned only by poses it does not
        // use gets no channel.
        for (const Key& key : animation.keys) {
            for (std::size_t j = 0; j < joints; ++j)
                turned[j] = turned[j] || key.pose->rotations[j].has_value();
            moved = moved || key.pose->offset.x != 0.0f || key.pose->offset.y != 0.0f || key.pose->offset.z != 0.0f;
        }
        for (std::size_t j = 0; j < joints; ++j)
            if (turned[j])
                source.channels.push_back({AnimKind::Rotation, static_cast<uint16_t>(j), {}, {}, 0});
        if (moved && joints > 0)
            source.channels.push_back({AnimKind::Translation, 0, {}, {}, 0});

        for (uint32_t frame = 0; frame < source.frameCount; ++frame) {
            // Rounding the frame count can put the last frame past the end: 0.52 s at 30 gives
            // frame 16, at about 0.533 s, which is held at 0.52.
            float time = std::min(static_cast<float>(frame) / animation.rate, length);
            const Key* key = KeyAt(animation.keys, time);
            // The last key blends toward itself, so it simply holds its pose for any seconds it
            // has.
            const Key* next = key + 1 < animation.keys.data() + animation.keys.size() ? key + 1 : key;
            const float t = key->seconds > 0.0f ? std::min(time / key->seconds, 1.0f) : 0.0f;
            for (AnimChannelSource& channel : source.channels) {
                if (channel.kind == AnimKind::Rotation) {
                    // A pose that leaves this joint alone counts as no turn, so the blend runs to
                    // or from the bind rotation.
                    const Vector4 a = key->pose->rotations[channel.target].value_or(Vector4::UnitW());
                    const Vector4 b = next->pose->rotations[channel.target].value_or(Vector4::UnitW());
                    channel.samples.push_back(hxQuat::Normalise(hxQuat::Slerp(a, b, t)));
                } else {
                    const Vector4 offset = hxQuat::Lerp(key->pose->offset, next->pose->offset, t);
                    const Vector4& bind = mSkeleton.translations[0];
                    // Translation samples hold the full position, not the distance moved: a bind y
                    // of 1 with an offset y of 0.25 is stored as 1.25.
                    channel.samples.push_back(Vector4(bind.x + offset.x, bind.y + offset.y, bind.z + offset.z, 0.0f));
                }
            }
        }
        return source;
    }

    const TableSkeleton& mSkeleton;
    std::map<std::string, std::size_t> mJoints;
    std::map<std::string, Pose> mPoses;
    std::vector<Animation> mAnimations;
};

} // namespace

bool CompileAnimationTable(std::string_view text, const TableSkeleton& skeleton, std::vector<NamedAnimation>& out,
                           std::string& error)
{
    out.clear();
    // Sample reads the first translation after checking only that there are names, so the counts
    // must agree.
    if (skeleton.translations.size() != skeleton.names.size()) {
        error = "the skeleton's names and translations differ in count";
        return false;
    }
    Compiler compiler(skeleton);
    if (ReadSourceText(
            text, [&](const std::string& line) { compiler.Line(line); }, [&] { compiler.Finish(out); }, error))
        return true;
    // Finish may have added some animations before a later one failed; a failed call leaves none
    // behind.
    out.clear();
    return false;
}

} // namespace hxTools
