/*
 * Implements a menu page: a scrolling list with one selected child, and the animations that open,
 * close and slide it. The selected item, its index and the first visible row must change together.
 * Stepping and direct selection both leave the same scroll position for the same index. Show and
 * Hide only queue animations on the page and its ancestors, and the base class's Update plays them
 * while the tree is updated from the root down.
 */
#include "hxgame/DebugMenu/VarDirectoryPage.h"

#include <algorithm>
#include <cstdio>

namespace hxGame {

VarDirectoryPage::VarDirectoryPage(const char* name, VarDirectory* menu, uint32_t visibleRows, const char* description)
    : VarDirectoryItem(name, menu), mVisibleRows(visibleRows)
{
    std::snprintf(mDescription, sizeof(mDescription), "%s", description != nullptr ? description : "");
}

void VarDirectoryPage::Reset()
{
    mPosition[0] = mPosition[1] = mPosition[2] = 0.0f;
    mScale[0] = 1.0f;
    // Almost flat and fully faded out, so that Show has something to unfold from.
    mScale[1] = 0.001f;
    mFade = 0.0f;
    mpSelected = nullptr;
}

// Children are updated whether or not the page is shown, so a page that is closing can finish its
// animation.
void VarDirectoryPage::Update(float seconds)
{
    VarDirectoryItem::Update(seconds);
    for (size_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Update(seconds);
}

void VarDirectoryPage::GetScale(float& x, float& y) const
{
    x = mScale[0];
    y = mScale[1];
}

void VarDirectoryPage::GetValueText(char* buffer, size_t size) const { std::snprintf(buffer, size, " "); }

void VarDirectoryPage::AddChild(VarDirectoryItem* item)
{
    VarDirectoryItem::AddChild(item);
    // The first child becomes the selection, so a page with items has something to step from.
    // Later additions go to the end and leave the selection and scrolling alone.
    if (item != nullptr && GetChildCount() == 1 && GetFirstChild() == item) {
        mpSelected = item;
        mSelectedIndex = mFirstVisible = 0;
    }
}

std::unique_ptr<VarDirectoryItem> VarDirectoryPage::RemoveChild(VarDirectoryItem* item)
{
    std::unique_ptr<VarDirectoryItem> removed = VarDirectoryItem::RemoveChild(item);
    if (removed == nullptr)
        return nullptr;
    if (item == mpSelected) {
        // The menu moves the highlight on; keep the selection on a remaining child.
        mpSelected = GetFirstChild();
        mSelectedIndex = mFirstVisible = 0;
    } else if (mpSelected != nullptr) {
        // Removing an earlier sibling shifts the selection: with index 5 selected, taking out item
        // 2 makes it 4, and the first row has to follow.
        mSelectedIndex = static_cast<uint32_t>(IndexOf(mpSelected));
        ScrollToSelected();
    }
    return removed;
}

void VarDirectoryPage::ClearChildren()
{
    VarDirectoryItem::ClearChildren();
    mpSelected = nullptr;
    mSelectedIndex = mFirstVisible = 0;
}

// Stops at the first item without wrapping. With 3 visible rows, index 5 and first row 3, steps up
// give 4 and 2, 3 and 1, then 2 and 0. From there the list stays still and the selection climbs
// through the rows.
void VarDirectoryPage::SelectPrevious()
{
    if (mpSelected == nullptr || mpSelected->GetPrevious() == nullptr)
        return;
    if (mSelectedIndex >= mVisibleRows && mFirstVisible > 0)
        --mFirstVisible;
    --mSelectedIndex;
    mpSelected = mpSelected->GetPrevious();
}

void VarDirectoryPage::SelectNext()
{
    if (mpSelected == nullptr || mpSelected->GetNext() == nullptr)
        return;
    mpSelected = mpSelected->GetNext();
    // Tests the index after the step, while SelectPrevious tests it before, so the two undo each
    // other. With 3 visible rows, going from index 2 to 3 moves the first row from 0 to 1.
    if (++mSelectedIndex >= mVisibleRows)
        ++mFirstVisible;
}

void VarDirectoryPage::SelectItem(VarDirectoryItem* item)
{
    // Null or an item from another page is not found and changes nothing.
    const size_t index = IndexOf(item);
    if (index == GetChildCount())
        return;
    mSelectedIndex = static_cast<uint32_t>(index);
    mpSelected = item;
    ScrollToSelected();
}

void VarDirectoryPage::ScrollToSelected()
{
    // Where stepping from the top leaves it: the selection on the bottom row once past the first page.
    // SelectPrevious only scrolls back from there, so any other first row could strand the selection.
    mFirstVisible = mSelectedIndex >= mVisibleRows ? mSelectedIndex - mVisibleRows + 1 : 0;
}

// A running slide is restarted from the new place but keeps its target and elapsed time, so it
// still ends where it was heading.
void VarDirectoryPage::SetPosition(float x, float y, float z)
{
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
    ForEachAnimation([&](VarDirectoryAnimation& animation) {
        if (animation.mKind == kAnimPosition)
            std::copy_n(mPosition, 3, animation.mStart);
    });
}

// Without animation only the flags change, and scale and fade stay as they are. With a slide, a
// duration of 0.25 moves the ancestors during the first 0.125 s, while the page waits 0.0625 s and
// then unfolds for 0.125 s. A root page, or one without a slide, uses the full duration in place.
void VarDirectoryPage::Show(float duration, bool animated, const float* slide)
{
    mShown = true;
    SetVisible(true);
    if (!animated)
        return;
    if (slide != nullptr && GetParent() != nullptr) {
        AddScaleAnimation(1.0f, 1.0f, duration / 2, duration / 4, true);
        AddFadeAnimation(1.0f, duration / 4, duration / 4, true);
        SlideAncestors(slide, duration / 2, 0.0f);
    } else {
        AddScaleAnimation(1.0f, 1.0f, duration, 0.0f, true);
        AddFadeAnimation(1.0f, duration / 2, 0.0f, true);
    }
}

void VarDirectoryPage::Hide(float duration, bool animated, const float* slide)
{
    mShown = false;
    if (!animated)
        return;
    // Mirrors Show: the page folds up first and the ancestors start back a quarter of the duration
    // later. The fade is delayed so that it ends together with the fold.
    if (slide != nullptr && GetParent() != nullptr) {
        AddScaleAnimation(1.0f, 0.001f, duration / 2, 0.0f, true);
        AddFadeAnimation(0.0f, duration / 4, duration / 4, true);
        SlideAncestors(slide, duration / 2, duration / 4);
    } else {
        AddScaleAnimation(1.0f, 0.001f, duration, 0.0f, true);
        AddFadeAnimation(0.0f, duration / 2, duration / 2, true);
    }
}

void VarDirectoryPage::SlideAncestors(const float* slide, float duration, float delay)
{
    for (VarDirectoryItem* item = GetParent(); item != nullptr; item = item->GetParent()) {
        if (item->GetKind() != kPage)
            continue;
        auto* page = static_cast<VarDirectoryPage*>(item);
        // Measured from where the ancestor is now, so it should be at rest. Entering and leaving
        // then cancel out, for example 0 to -300 and back to 0.
        const float target[3] = {page->mPosition[0] + slide[0], page->mPosition[1] + slide[1],
                                 page->mPosition[2] + slide[2]};
        page->AddPositionAnimation(target, duration, delay, true);
    }
}

void VarDirectoryPage::AddPositionAnimation(const float* target, float duration, float delay, bool smooth)
{
    AddAnimation(kAnimPosition, target, duration, delay, smooth);
}

void VarDirectoryPage::AddScaleAnimation(float x, float y, float duration, float delay, bool smooth)
{
    const float target[2] = {x, y};
    AddAnimation(kAnimScale, target, duration, delay, smooth);
}

void VarDirectoryPage::AddFadeAnimation(float target, float duration, float delay, bool smooth)
{
    // The address of a parameter is enough, since AddAnimation copies the value.
    AddAnimation(kAnimFade, &target, duration, delay, smooth);
}

// The counts must match the targets built by the Add functions above, because the base class
// copies that many floats from them.
float* VarDirectoryPage::AnimatedValues(int kind, int& count)
{
    switch (kind) {
    case kAnimPosition: count = 3; return mPosition;
    case kAnimScale: count = 2; return mScale;
    case kAnimFade: count = 1; return &mFade;
    default: count = 0; return nullptr;
    }
}

} // namespace hxGame
