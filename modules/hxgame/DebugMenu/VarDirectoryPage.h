#pragma once

#include "hxgame/DebugMenu/VarDirectoryItem.h"

namespace hxGame {

// A page of the menu: lists its children in a scrolling column and slides and fades in and out.
class VarDirectoryPage : public VarDirectoryItem {
public:
    static constexpr size_t kDescriptionSize = 256;

    VarDirectoryPage(const char* name, VarDirectory* menu, uint32_t visibleRows, const char* description);

    void Reset() override;
    void Update(float seconds) override;
    int GetKind() const override { return kPage; }
    void GetScale(float& x, float& y) const override;
    float GetFade() const override { return mFade; }
    void SetHighlighted(bool highlighted) override { mHighlighted = highlighted; }
    bool IsHighlighted() const override { return mHighlighted; }
    void GetValueText(char* buffer, size_t size) const override;
    const char* GetDescription() const override { return mDescription; }
    void AddChild(VarDirectoryItem* item) override;
    std::unique_ptr<VarDirectoryItem> RemoveChild(VarDirectoryItem* item) override;
    void ClearChildren() override;

    void SelectPrevious();
    void SelectNext();
    void SelectItem(VarDirectoryItem* item);
    VarDirectoryItem* GetSelected() const { return mpSelected; }
    uint32_t GetSelectedIndex() const { return mSelectedIndex; }
    uint32_t GetFirstVisible() const { return mFirstVisible; }
    uint32_t GetVisibleRows() const { return mVisibleRows; }

    void SetPosition(float x, float y, float z);
    const float* GetPosition() const { return mPosition; }
    bool IsShown() const { return mShown; }

    // A null slide, or a page without a parent, opens or closes the page in place.
    void Show(float duration, bool animated, const float* slide);
    void Hide(float duration, bool animated, const float* slide);

    void AddPositionAnimation(const float* target, float duration, float delay, bool smooth);
    void AddScaleAnimation(float x, float y, float duration, float delay, bool smooth);
    void AddFadeAnimation(float target, float duration, float delay, bool smooth);

protected:
    float* AnimatedValues(int kind, int& count) override;

private:
    // Moves every ancestor by the slide.
    void SlideAncestors(const float* slide, float duration, float delay);
    // Sets the first visible row as SelectNext and SelectPrevious keep it for the selected index.
    void ScrollToSelected();

    float mPosition[3] = {};
    float mScale[2] = {1.0f, 0.001f}; // starts collapsed
    float mFade = 0.0f;
    VarDirectoryItem* mpSelected = nullptr;
    bool mShown = false;
    bool mHighlighted = false;
    uint32_t mFirstVisible = 0;
    uint32_t mSelectedIndex = 0;
    uint32_t mVisibleRows;
    char mDescription[kDescriptionSize] = {};
};

} // namespace hxGame
