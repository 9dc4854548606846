/*
 * Turns a sampled animation source into one binary block. The Writer's constructor sorts the
 * channels by kind into constant and animated ones and settles their pack codes; Write then lays
 * out the header, the constant keys and the frame sets, filling in sizes and offsets once they are
 * known. Target tables, pack codes, key masks and keys all follow the channel order fixed by that
 * sorting, so it must not change in between. Sources that do not fit the format are refused with
 * std::invalid_argument.
 */
#include "tools/animation/AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace hxTools {

namespace {

constexpr uint32_t kRotation = static_cast<uint32_t>(AnimKind::Rotation);
constexpr uint32_t kUser = static_cast<uint32_t>(AnimKind::User);

// Overwrites two bytes that must already exist, and keeps only the low 16 bits of the value.
// Taking a position instead of a pointer lets callers fill in a field after the vector has grown
// and moved.
void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    const auto v = static_cast<uint16_t>(value);
    std::memcpy(&out[at], &v, 2);
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) { std::memcpy(&out[at], &value, 4); }

template <class T>
void Append(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(&out[at], &value, sizeof(T));
}

// Grows the vector with zero bytes to the next multiple: 13 bytes padded to 4 become 16, and 16
// stay 16.
void PadTo(std::vector<uint8_t>& out, size_t multiple)
{
    out.resize((out.size() + multiple - 1) / multiple * multiple);
}

// The rotation component left out of every key: the one whose smallest magnitude is largest.
uint32_t ChooseMissing(const std::vector<const Vector4*>& keys)
{
    // The omitted component has to be worked out from the other three through the unit length,
    // which is least exact near zero; hence the search for the one that stays farthest from it.
    // For keys (0.1, 0, 0, 0.99) and (0.7, 0, 0, 0.71) the smallest magnitudes are 0.1, 0, 0 and
    // 0.71, so w, index 3, is left out. Ties go to the lower index, and an empty list gives 0.
    uint32_t best = 3;
    float bestSmallest = -1.0f;
    for (uint32_t i = 0; i < 4; ++i) {
        float smallest = 2.0f;
        for (const Vector4* q : keys)
            smallest = std::min(smallest, std::fabs((*q)[static_cast<int>(i)]));
        if (smallest > bestSmallest) {
            best = i;
            bestSmallest = smallest;
        }
    }
    return best;
}

// One key section: a bit stream in the packed form, whole records in the fixed form.
class KeySection {
public:
    explicit KeySection(bool packed) : mPacked(packed) {}

    void Put(AnimKind kind, uint32_t packCode, const Vector4& value)
    {
        if (!mPacked) {
            PutFixed(kind, value);
            return;
        }
        float components[3] = {value.x, value.y, value.z};
        if (kind == AnimKind::Rotation) {
            // The low two bits of a rotation's pack code name the omitted component.
            const uint32_t missing = packCode & 3;
            // A quaternion and its negative are the same rotation, so the key is flipped where
            // needed to make the omitted component non-negative; its sign is then never stored.
            // With w omitted, (0.5, 0.5, 0.5, -0.5) is stored as three times -0.5.
            const float sign = value[static_cast<int>(missing)] < 0.0f ? -1.0f : 1.0f;
            // The remaining components keep their order: with y omitted, the key holds x, z and w.
            for (uint32_t i = 0, n = 0; i < 4; ++i)
                if (i != missing)
                    components[n++] = sign * value[static_cast<int>(i)];
        } else if (kind == AnimKind::User) {
            components[1] = components[2] = 0.0f;
        }
        for (uint32_t c = 0; c < 3; ++c) {
            const PackingField field = GetPackingField(packCode, c);
            // A component takes as many bits as its three field parts together, so a default
            // rotation key takes 3 * 15 = 45 bits.
            mBits.Put(EncodeComponent(components[c], field), field.sign + field.exponent + field.mantissa);
        }
    }

    std::vector<uint8_t> Bytes() const { return mPacked ? mBits.GetBytes() : mRecords; }

private:
    void PutFixed(AnimKind kind, const Vector4& value)
    {
        if (kind == AnimKind::Rotation) {
            PutFixedRotation(mRecords, value);
            return;
        }
        Append(mRecords, value.x);
        if (kind != AnimKind::User) {
            Append(mRecords, value.y);
            Append(mRecords, value.z);
        }
    }

    bool mPacked;
    BitWriter mBits;
    std::vector<uint8_t> mRecords;
};

// One source channel with its final pack code. It points into the source, which must stay
// unchanged while the Writer is in use.
struct Channel {
    const AnimChannelSource* source;
    uint32_t packCode;

    // No flags at all means that every frame has a key.
    bool Keyed(uint32_t frame) const { return source->keyed.empty() || source->keyed[frame]; }
};

class Writer {
public:
    explicit Writer(const AnimSource& source) : mSource(source) { Sort(); }

    std::vector<uint8_t> Write();

private:
    void Sort();
    std::vector<uint8_t> FrameSet(uint32_t first, uint32_t intraCount) const;
    void PutKeys(std::vector<uint8_t>& out, uint32_t kind, uint32_t frame) const;

    const AnimSource& mSource;
    std::vector<Channel> mConstant[kAnimKindCount];
    std::vector<Channel> mAnimated[kAnimKindCount];
    // Constant channels share one code per kind, whereas each animated channel carries its own.
    uint32_t mConstantPackCode[kAnimKindCount] = {};
};

void Writer::Sort()
{
    for (const AnimChannelSource& channel : mSource.channels) {
        const auto k = static_cast<uint32_t>(channel.kind);
        // A single sample makes a channel constant whatever the frame count is.
        if (channel.samples.size() == 1) {
            mConstant[k].push_back(Channel{&channel, 0});
            continue;
        }
        if (channel.samples.size() != mSource.frameCount || mSource.frameCount < 2)
            throw std::invalid_argument("an animated channel needs one sample per frame, at least two");
        if (!channel.keyed.empty() && channel.keyed.size() != mSource.frameCount)
            throw std::invalid_argument("key flags need one entry per frame");
        // Zero means not set: the channel's own code comes first, then the source's code for the
        // kind, then the default.
        uint32_t packCode = channel.packCode ? channel.packCode : mSource.animatedPackCodes[k];
        packCode = packCode ? packCode : DefaultPackCode(channel.kind);
        if (channel.kind == AnimKind::Rotation) {
            std::vector<const Vector4*> keys;
            for (const Vector4& q : channel.samples)
                keys.push_back(&q);
            // One code serves the whole channel, so the omitted component is chosen over all its
            // samples and replaces whatever the low two bits held.
            packCode = (packCode & ~3u) | ChooseMissing(keys);
        }
        mAnimated[k].push_back(Channel{&channel, packCode});
    }
    // Has to wait until all channels are sorted, because the shared rotation code depends on every
    // constant rotation.
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const uint32_t packCode =
            mSource.constantPackCodes[k] ? mSource.constantPackCodes[k] : DefaultPackCode(static_cast<AnimKind>(k));
        mConstantPackCode[k] = packCode;
        if (k == kRotation) {
            std::vector<const Vector4*> keys;
            for (const Channel& channel : mConstant[k])
                keys.push_back(&channel.source->samples[0]);
            mConstantPackCode[k] = (packCode & ~3u) | ChooseMissing(keys);
        }
        for (Channel& channel : mConstant[k])
            channel.packCode = mConstantPackCode[k];
    }
}

void Writer::PutKeys(std::vector<uint8_t>& out, uint32_t kind, uint32_t frame) const
{
    // Writes this frame for every animated channel without asking Keyed, so the initial and final
    // keys of a set are complete even where the flags say there is no key.
    KeySection section(mSource.packed);
    for (const Channel& channel : mAnimated[kind])
        section.Put(channel.source->kind, channel.packCode, channel.source->samples[frame]);
    const std::vector<uint8_t> bytes = section.Bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The set's block: frames first (initial keys) .. first + intraCount + 1 (final keys).
std::vector<uint8_t> Writer::FrameSet(uint32_t first, uint32_t intraCount) const
{
    // The order is a head, the initial keys, the key masks, the keys of the frames in between,
    // then a second head with the final keys. The first head holds the sizes of the initial keys
    // at 0 to 7 and of the in-between keys at 8 to 15.
    std::vector<uint8_t> out(AnimationBlock::kFrameSetHeadSize, 0);
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const size_t start = out.size();
        PutKeys(out, k, first);
        PutU16(out, 2 * k, static_cast<uint32_t>(out.size() - start));
    }
    // One bit per in-between frame, all frames of one channel before the next channel: 3 channels
    // over 10 frames give 30 bits.
    BitWriter masks;
    for (uint32_t k = 0; k < kAnimKindCount; ++k)
        for (const Channel& channel : mAnimated[k])
            for (uint32_t frame = first + 1; frame <= first + intraCount; ++frame)
                masks.Put(channel.Keyed(frame) ? 1 : 0, 1);
    out.insert(out.end(), masks.GetBytes().begin(), masks.GetBytes().end());
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        // The User keys start on a 4-byte boundary. The padding goes in before the section and is
        // not counted in its size.
        if (k == kUser)
            PadTo(out, 4);
        KeySection section(mSource.packed);
        // Keys run channel by channel, then by frame, matching the masks; frames whose bit is 0
        // leave no gap.
        for (const Channel& channel : mAnimated[k])
            for (uint32_t frame = first + 1; frame <= first + intraCount; ++frame)
                if (channel.Keyed(frame))
                    section.Put(channel.source->kind, channel.packCode, channel.source->samples[frame]);
        const std::vector<uint8_t> bytes = section.Bytes();
        PutU16(out, 8 + 2 * k, static_cast<uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    PadTo(out, 16);
    const size_t finalHead = out.size();
    out.resize(finalHead + AnimationBlock::kFrameSetHeadSize, 0);
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        const size_t start = out.size();
        PutKeys(out, k, first + intraCount + 1);
        if (k != kUser)
            PutU16(out, finalHead + 2 * k, static_cast<uint32_t>(out.size() - start));
    }
    PadTo(out, 16);
    // The block's size is later stored in a 16-bit field.
    if (out.size() > 0xFFFF)
        throw std::invalid_argument("frame set larger than 64 KB");
    return out;
}

std::vector<uint8_t> Writer::Write()
{
    // The header starts as zeros and is filled in along the way, so a field that is not written,
    // such as the offset of an empty section, stays 0.
    std::vector<uint8_t> out(AnimationBlock::kFixedHeaderSize, 0);
    uint32_t animatedTotal = 0;
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        PutU16(out, 22 + 2 * k, static_cast<uint32_t>(mConstant[k].size()));
        PutU16(out, 30 + 2 * k, static_cast<uint32_t>(mAnimated[k].size()));
        animatedTotal += static_cast<uint32_t>(mAnimated[k].size());
    }
    // Eight tables of target numbers: the constant channels of the four kinds, then the animated
    // ones. The first is filled up to a multiple of 8 entries and the others to 4, so 5 entries
    // become 8; the counts above tell real entries from filling.
    for (uint32_t table = 0; table < 2 * kAnimKindCount; ++table) {
        const std::vector<Channel>& channels = table < kAnimKindCount ? mConstant[table] : mAnimated[table % 4];
        for (const Channel& channel : channels)
            Append<uint16_t>(out, channel.source->target);
        for (size_t n = channels.size(); n % (table == 0 ? 8 : 4) != 0; ++n)
            Append<uint16_t>(out, 0);
    }
    for (uint32_t k = 0; k < kAnimKindCount; ++k) {
        PadTo(out, 4);
        KeySection section(mSource.packed);
        for (const Channel& channel : mConstant[k])
            section.Put(channel.source->kind, channel.packCode, channel.source->samples[0]);
        // The offset counts from the field itself, not from the start of the block: for kind 1 the
        // field is at 64, so a section starting at 200 is stored as 136.
        if (!mConstant[k].empty())
            PutU32(out, 60 + 4 * k, static_cast<uint32_t>(out.size() - (60 + 4 * k)));
        const std::vector<uint8_t> bytes = section.Bytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    PadTo(out, 4);
    if (mSource.packed) {
        PutU32(out, 76, static_cast<uint32_t>(out.size() - 76));
        for (uint32_t k = 0; k < kAnimKindCount; ++k) {
            Append(out, mConstantPackCode[k]);
            for (const Channel& channel : mAnimated[k])
                Append(out, channel.packCode);
        }
    }

    // Frame sets; each must fit the fetch buffer above the header's frame-set tables.
    const auto transferAt = static_cast<uint32_t>(out.size());
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<AnimationBlock::FrameSetInfo> infos;
    // Neighbouring sets share a frame: the final keys of one are the initial keys of the next.
    // With 31 frames and at most 14 in between, the sets start at 0 and 15 and end at 15 and 30.
    // The loop condition also keeps the unsigned subtraction below from wrapping. Without animated
    // channels no set is made.
    for (uint32_t first = 0; animatedTotal != 0 && first + 1 < mSource.frameCount;) {
        uint32_t intra =
            std::min({mSource.maxIntraFrames, AnimationBlock::kMaxIntraFrames, mSource.frameCount - 2 - first});
        std::vector<uint8_t> block = FrameSet(first, intra);
        // Halves the number of in-between frames and rebuilds the block until it fits, for example
        // 14, 7, 3, 1, 0. Even at 0 a set still holds its initial and final frames.
        while (transferAt + block.size() > AnimationBlock::kMaxHeaderSize && intra > 0)
            block = FrameSet(first, intra /= 2);
        if (transferAt + block.size() > AnimationBlock::kMaxHeaderSize)
            throw std::invalid_argument("too many channels for one frame of a frame set");
        infos.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(intra)});
        blocks.push_back(std::move(block));
        first += intra + 1;
    }
    // The last entry is never selected: it only closes the search.
    const uint32_t lastFrame = mSource.frameCount == 0 ? 0 : mSource.frameCount - 1;
    infos.push_back({static_cast<uint16_t>(blocks.empty() ? 0 : lastFrame), 0});
    // The count includes the closing entry, which also gets a transfer entry below that stays
    // zero.
    const auto setCount = static_cast<uint32_t>(infos.size());
    PutU16(out, 18, setCount);
    PutU32(out, 52, transferAt - 52);
    out.resize(transferAt + 8 * setCount, 0);
    PutU32(out, 56, static_cast<uint32_t>(out.size() - 56));
    for (const AnimationBlock::FrameSetInfo& info : infos) {
        Append(out, info.firstFrame);
        Append(out, info.intraCount);
    }
    PadTo(out, 16);
    if (out.size() > AnimationBlock::kMaxHeaderSize)
        throw std::invalid_argument("animation header larger than 8,448 bytes");
    // Taken before the weights and frame sets are appended, so it covers the header alone.
    PutU16(out, 12, static_cast<uint32_t>(out.size()));

    if (!mSource.weights.empty()) {
        // The size leaves out the padding added afterwards. The position at 48 counts from the
        // start of the block, unlike the self-relative offsets in the header.
        PutU32(out, 40, static_cast<uint32_t>(mSource.weights.size()));
        PutU32(out, 48, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), mSource.weights.begin(), mSource.weights.end());
        PadTo(out, 16);
    }
    PutU16(out, 14, mSource.weightJointCount);
    // Each 8-byte entry gets the block's size at 2 and its position from the start at 4. The
    // output and every block are padded to 16 bytes, so each block starts on such a boundary.
    for (size_t set = 0; set < blocks.size(); ++set) {
        PutU16(out, transferAt + 8 * set + 2, static_cast<uint32_t>(blocks[set].size()));
        PutU32(out, transferAt + 8 * set + 4, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), blocks[set].begin(), blocks[set].end());
    }
    PutU32(out, 0, AnimationBlock::kTag);
    // A negative duration asks for one worked out from the frames: 31 frames at 30 a second last
    // 30 / 30 = 1 s.
    const float duration =
        mSource.duration >= 0.0f ? mSource.duration : static_cast<float>(lastFrame) / mSource.sampleRate;
    std::memcpy(&out[4], &duration, 4);
    std::memcpy(&out[8], &mSource.sampleRate, 4);
    return out;
}

} // namespace

// Rotations get 15 bits per component and other kinds 31, with User giving real bits to its first
// component only. The choice of omitted rotation component is left to Sort, which sets the low two
// bits itself.
uint32_t DefaultPackCode(AnimKind kind)
{
    if (kind == AnimKind::Rotation) {
        const PackingField fixed{1, 0, 14};
        return MakePackCode(fixed, fixed, fixed);
    }
    const PackingField real{1, 8, 22};
    return kind == AnimKind::User ? MakePackCode(real, {}, {}) : MakePackCode(real, real, real);
}

std::vector<uint8_t> WriteAnimation(const AnimSource& source) { return Writer(source).Write(); }

} // namespace hxTools
