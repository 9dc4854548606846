#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hxGame {

class VarDirectory;

// One running change of an item's displayed values (position, scale, fade).
struct VarDirectoryAnimation {
    float mDuration = 0.0f;
    float mDelay = 0.0f;   // counted down before the change starts
    float mElapsed = 0.0f; // -1 once finished
    uint8_t mSmooth = 0;   // smooth-step easing, else linear
    int32_t mKind = 0;     // one of VarDirectoryItem's animated kinds
    float mTarget[3] = {};
    float mStart[3] = {};
};

// A named node of the debug variable menu: a page or a variable. Owns its children and animations.
class VarDirectoryItem {
public:
    static constexpr int kVariable = 1;
    static constexpr int kPage = 2;

    // Animated kinds: a page's position or a variable's value scale, a page's scale, a page's fade.
    static constexpr int kAnimPosition = 1;
    static constexpr int kAnimScale = 2;
    static constexpr int kAnimFade = 4;

    static constexpr size_t kNameSize = 64;

    VarDirectoryItem(const char* name, VarDirectory* menu);
    virtual ~VarDirectoryItem();
    VarDirectoryItem(const VarDirectoryItem&) = delete;
    VarDirectoryItem& operator=(const VarDirectoryItem&) = delete;

    virtual void Reset() = 0;
    virtual void Update(float seconds);
    virtual int GetKind() const = 0;
    virtual void GetScale(float& x, float& y) const = 0;
    virtual float GetFade() const { return 1.0f; }
    virtual void SetHighlighted(bool highlighted) = 0;
    virtual bool IsHighlighted() const = 0;
    virtual void GetValueText(char* buffer, size_t size) const = 0;
    virtual const char* GetDescription() const = 0;
    virtual void AddChild(VarDirectoryItem* item);
    // Hands the child back to the caller, who then owns it; null when it is not a child.
    virtual std::unique_ptr<VarDirectoryItem> RemoveChild(VarDirectoryItem* item);
    // Unlinks and deletes every child.
    virtual void ClearChildren();

    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetEditing(bool editing) { mEditing = editing; }
    bool IsEditing() const { return mEditing; }

    VarDirectoryItem* FindChild(const char* name) const;
    uint32_t GetNameId() const;
    const char* GetName() const { return mName; }
    bool AnimationsRunning() const { return !mAnimations.empty(); }

    VarDirectoryItem* GetFirstChild() const { return mpFirstChild; }
    VarDirectoryItem* GetLastChild() const { return mpLastChild; }
    VarDirectoryItem* GetPrevious() const { return mpPrevious; }
    VarDirectoryItem* GetNext() const { return mpNext; }
    VarDirectoryItem* GetParent() const { return mpParent; }
    size_t GetChildCount() const { return mChildren.size(); }
    VarDirectoryItem* GetChild(size_t index) const { return mChildren[index].get(); }
    // The child's position in the list, or the child count when it is not a child.
    size_t IndexOf(const VarDirectoryItem* item) const;

protected:
    void AddAnimation(int kind, const float* target, float duration, float delay, bool smooth);
    template <class Visit>
    void ForEachAnimation(Visit&& visit)
    {
        for (VarDirectoryAnimation& animation : mAnimations)
            visit(animation);
    }
    // The values an animation of that kind drives, and how many; null when the item has none.
    virtual float* AnimatedValues(int kind, int& count) = 0;

    VarDirectory* mpMenu;

private:
    VarDirectoryItem* mpFirstChild = nullptr;
    VarDirectoryItem* mpLastChild = nullptr;
    VarDirectoryItem* mpPrevious = nullptr;
    VarDirectoryItem* mpNext = nullptr;
    VarDirectoryItem* mpParent = nullptr;
    std::vector<std::unique_ptr<VarDirectoryItem>> mChildren;
    bool mVisible = false;
    bool mEditing = false;
    char mName[kNameSize] = {};
    std::vector<VarDirectoryAnimation> mAnimations;
};

} // namespace hxGame
