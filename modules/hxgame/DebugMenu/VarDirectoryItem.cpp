/*
 * Keeps the menu's tree of named items and moves their displayed values over time. Each item owns
 * its children in a vector and also links them as siblings, and the two must always describe the
 * same order. AddAnimation queues a record, and Update counts down its delay, writes the eased
 * value through the pointer that AnimatedValues returns, and drops the record when it is done.
 * Derived classes decide which values each kind drives.
 */
#include "hxgame/DebugMenu/VarDirectoryItem.h"

#include "hxcore/Hash.h"

#include <algorithm>
#include <cstdio>

namespace hxGame {

namespace {

float Progress(const VarDirectoryAnimation& animation)
{
    // A change without duration is complete at once, which also avoids dividing by zero.
    if (animation.mDuration <= 0.0f)
        return 1.0f;
    if (animation.mSmooth) {
        const float u = std::clamp(animation.mElapsed, 0.0f, animation.mDuration) / animation.mDuration;
        // Smooth-step starts and ends gently: a quarter of the way through gives 0.0625 * 2.5 =
        // 0.156, and halfway gives 0.5.
        return u * u * (3.0f - 2.0f * u);
    }
    return std::clamp(animation.mElapsed / animation.mDuration, 0.0f, 1.0f);
}

} // namespace

VarDirectoryItem::VarDirectoryItem(const char* name, VarDirectory* menu) : mpMenu(menu)
{
    // Longer names are cut to 63 characters and the terminator. GetNameId hashes the cut name.
    std::snprintf(mName, sizeof(mName), "%s", name != nullptr ? name : "");
}

VarDirectoryItem::~VarDirectoryItem() = default;

void VarDirectoryItem::Update(float seconds)
{
    for (VarDirectoryAnimation& animation : mAnimations) {
        if (animation.mDelay > 0.0f) {
            // Time left over when the delay runs out is not carried on. With a delay of 0.01 and a
            // frame of 0.02 the change itself starts on the next update.
            animation.mDelay = std::max(animation.mDelay - seconds, 0.0f);
            continue;
        }
        int count = 0;
        // Several records may drive the same values. They run in the order they were added, so the
        // last one written wins the frame.
        float* values = AnimatedValues(animation.mKind, count);
        // A record starts from the value as it is when its delay is over, so one that follows another
        // (a pulse easing back) carries on from where that one ended.
        if (animation.mElapsed == 0.0f && values != nullptr)
            std::copy_n(values, count, animation.mStart);
        animation.mElapsed += seconds;
        const float t = Progress(animation);
        for (int i = 0; i < count && values != nullptr; ++i)
            values[i] = animation.mStart[i] + (animation.mTarget[i] - animation.mStart[i]) * t;
        // Progress is clamped, so the values sit exactly on the target by now. The record is only
        // marked here, because erasing it would upset the loop.
        if (animation.mElapsed > animation.mDuration)
            animation.mElapsed = -1.0f;
    }
    std::erase_if(mAnimations, [](const VarDirectoryAnimation& animation) { return animation.mElapsed < 0.0f; });
}

// The target must hold as many floats as AnimatedValues reports for the kind. They are copied, so
// the caller's array may be a local. A kind the item does not have is ignored.
void VarDirectoryItem::AddAnimation(int kind, const float* target, float duration, float delay, bool smooth)
{
    int count = 0;
    const float* values = AnimatedValues(kind, count);
    if (values == nullptr)
        return;
    VarDirectoryAnimation animation;
    animation.mDuration = duration;
    animation.mDelay = delay;
    animation.mSmooth = smooth ? 1 : 0;
    animation.mKind = kind;
    std::copy_n(target, count, animation.mTarget);
    std::copy_n(values, count, animation.mStart);
    mAnimations.push_back(animation);
}

// Takes ownership of a heap item that has no other owner or parent. Null and an item already in
// this list are ignored, as a second entry would delete it twice.
void VarDirectoryItem::AddChild(VarDirectoryItem* item)
{
    if (item == nullptr || IndexOf(item) != mChildren.size())
        return;
    item->mpParent = this;
    item->mpPrevious = mpLastChild;
    item->mpNext = nullptr;
    if (mpLastChild != nullptr)
        mpLastChild->mpNext = item;
    else
        mpFirstChild = item;
    mpLastChild = item;
    mChildren.emplace_back(item);
}

std::unique_ptr<VarDirectoryItem> VarDirectoryItem::RemoveChild(VarDirectoryItem* item)
{
    const size_t index = IndexOf(item);
    if (index == mChildren.size())
        return nullptr;
    // Moved out before the erase, which would otherwise delete the item. The links then close over
    // the gap, and at either end the list's first or last pointer takes the neighbour's place.
    std::unique_ptr<VarDirectoryItem> removed = std::move(mChildren[index]);
    mChildren.erase(mChildren.begin() + static_cast<ptrdiff_t>(index));
    (item->mpPrevious != nullptr ? item->mpPrevious->mpNext : mpFirstChild) = item->mpNext;
    (item->mpNext != nullptr ? item->mpNext->mpPrevious : mpLastChild) = item->mpPrevious;
    item->mpPrevious = item->mpNext = item->mpParent = nullptr;
    return removed;
}

// The children are deleted here, so pointers to them held elsewhere become invalid. Each is
// unlinked and loses its highlight while it still exists.
void VarDirectoryItem::ClearChildren()
{
    for (const auto& child : mChildren) {
        child->mpPrevious = child->mpNext = child->mpParent = nullptr;
        child->SetHighlighted(false);
    }
    mpFirstChild = mpLastChild = nullptr;
    mChildren.clear();
}

// Searches direct children only and compares name hashes. The first match wins when names repeat.
VarDirectoryItem* VarDirectoryItem::FindChild(const char* name) const
{
    const uint32_t id = CRC32String(name);
    for (const auto& child : mChildren) {
        if (child->GetNameId() == id)
            return child.get();
    }
    return nullptr;
}

uint32_t VarDirectoryItem::GetNameId() const { return CRC32String(mName); }

size_t VarDirectoryItem::IndexOf(const VarDirectoryItem* item) const
{
    const auto found =
        std::find_if(mChildren.begin(), mChildren.end(), [item](const auto& child) { return child.get() == item; });
    return static_cast<size_t>(found - mChildren.begin());
}

} // namespace hxGame
