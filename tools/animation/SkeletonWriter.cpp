/*
 * Builds a skeleton block in one growing byte vector: a zeroed fixed header, the hierarchy
 * records, then the tables. StartTable patches a table's offset into the header just before its
 * rows are appended, so the call has to come after the previous table is complete. The hierarchy
 * is sorted parents first, while the tables keep the source order and are indexed by joint or user
 * channel.
 */
#include "tools/animation/SkeletonWriter.h"

#include "hxrender/Animation/SkeletonBlock.h"

#include "hxcore/Hash.h"

#include <cstring>
#include <stdexcept>

namespace hxTools {

namespace {

template <class T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(&out[at], &value, sizeof(T));
}

// Overwrites bytes that already exist; at + sizeof(T) must not pass the end of out, since nothing
// grows here.
template <class T>
void Put(std::vector<uint8_t>& out, size_t at, T value)
{
    std::memcpy(&out[at], &value, sizeof(T));
}

// Starts a table at a 16-byte boundary and points the field at it (offsets count from the field).
void StartTable(std::vector<uint8_t>& out, uint32_t field)
{
    // The padding is zero bytes. With 100 bytes written and field 20, the table starts at 112 and
    // the field holds 92.
    out.resize((out.size() + 15) / 16 * 16);
    Put<uint32_t>(out, field, static_cast<uint32_t>(out.size() - field));
}

// Joint indices with every parent before its children.
std::vector<uint32_t> ParentsFirst(const SkeletonSource& source)
{
    const size_t count = source.joints.size();
    std::vector<uint32_t> order;
    std::vector<bool> placed(count, false);
    // Repeated passes place the joints whose parent is already placed. If joint 0 hangs under
    // joint 1 and joint 1 is a root, the first pass places 1 and the second 0. Input already
    // sorted needs a single pass.
    while (order.size() < count) {
        const size_t before = order.size();
        for (uint32_t j = 0; j < count; ++j) {
            const int parent = source.joints[j].parent;
            if (parent >= static_cast<int>(count))
                throw std::invalid_argument("parent names no joint");
            if (!placed[j] && (parent < 0 || placed[static_cast<size_t>(parent)])) {
                placed[j] = true;
                order.push_back(j);
            }
        }
        // A pass that places nothing can never be followed by one that does, so the rest form a
        // loop or hang under one; a joint naming itself ends here too.
        if (order.size() == before)
            throw std::invalid_argument("parents form a loop");
    }
    return order;
}

} // namespace

std::vector<uint8_t> WriteSkeleton(const SkeletonSource& source)
{
    const auto joints = static_cast<uint32_t>(source.joints.size());
    const auto users = static_cast<uint32_t>(source.userChannels.size());
    std::vector<uint32_t> order = ParentsFirst(source);
    // Padding entries repeat the last one, so they name a valid joint and parent.
    while (!order.empty() && order.size() % 4 != 0)
        order.push_back(order.back());

    std::vector<uint8_t> out(SkeletonBlock::kFixedSize, 0);
    Put<uint32_t>(out, 0, SkeletonBlock::kTag);
    Put<uint16_t>(out, 12, static_cast<uint16_t>(joints));
    Put<uint16_t>(out, 14, static_cast<uint16_t>(users));
    // Counts groups of four, padding included: 5 joints give 8 records and 2 groups, while offset
    // 12 still holds 5.
    Put<uint16_t>(out, 16, static_cast<uint16_t>(order.size() / 4));
    for (uint32_t j : order) {
        const SkeletonJointSource& joint = source.joints[j];
        uint16_t parentWord = joint.parent < 0 ? SkeletonBlock::kParentIsRoot : static_cast<uint16_t>(joint.parent);
        if (joint.keepOwnScale)
            parentWord |= SkeletonBlock::kKeepOwnScale;
        Append<uint16_t>(out, static_cast<uint16_t>(j));
        Append<uint16_t>(out, parentWord);
    }
    StartTable(out, 20);
    for (const SkeletonJointSource& joint : source.joints)
        Append(out, joint.base);
    StartTable(out, 24);
    // Parents again, this time by joint index, without the scale flag and with a different
    // constant for roots.
    for (const SkeletonJointSource& joint : source.joints)
        Append<uint16_t>(out, joint.parent < 0 ? SkeletonBlock::kNoParent : static_cast<uint16_t>(joint.parent));
    StartTable(out, 28);
    for (const SkeletonJointSource& joint : source.joints)
        Append<uint32_t>(out, AnimNameHash(joint.name.c_str()));
    StartTable(out, 32);
    for (const SkeletonUserChannelSource& channel : source.userChannels)
        Append<uint32_t>(out, AnimNameHash(channel.name.c_str()));
    StartTable(out, 36);
    for (const SkeletonUserChannelSource& channel : source.userChannels)
        Append<uint32_t>(out, AnimNameHash(channel.node.c_str()));
    StartTable(out, 40);
    for (const SkeletonUserChannelSource& channel : source.userChannels)
        Append<uint8_t>(out, channel.flags);
    StartTable(out, 44);
    for (const SkeletonJointSource& joint : source.joints)
        Append(out, joint.inverseBind);
    // Pads the end as well, so the block's length is a multiple of 16.
    out.resize((out.size() + 15) / 16 * 16);
    return out;
}

} // namespace hxTools
