/*
 * Builds and edits the tree of menu pages and keeps track of the current page and the highlighted
 * item. mpRoot owns the tree, while mpCurrent and mpHighlighted only point into it, so code that
 * removes items has to move or clear them. The first directory added becomes the root and the
 * current page; later ones become children of the current page, which callers change with
 * ChangeDirectory, GoToParent or GoToRoot. Typed calls pack their values into VarValue and share
 * one routine for each operation.
 */
#include "hxgame/DebugMenu/VarDirectory.h"

#include "hxcore/Hash.h"
#include "hxgame/DebugMenu/VarDirectoryGraphics.h"

#include <cstring>

namespace hxGame {

namespace {

constexpr float kShowSeconds = 0.5f;

// Copies the bits without converting them, so 1.0f is stored as 0x3F800000 and not as integer 1.
// The copy reads sizeof(VarValue) bytes from the argument, which is why bools are widened to 1u or
// 0u before they come here.
template <class T>
VarValue Value(T value)
{
    VarValue out{};
    std::memcpy(&out, &value, sizeof(out));
    return out;
}

} // namespace

VarDirectory& VarDirectory::GetInstance()
{
    static VarDirectory menu;
    return menu;
}

VarDirectory::VarDirectory() = default;

// Defined here because destroying the unique_ptr to VarDirectoryGraphics needs the complete type,
// which the header only forward-declares.
VarDirectory::~VarDirectory() = default;

void VarDirectory::DeleteTree()
{
    // Both pointers lead into the tree, so they are cleared before it is destroyed.
    mpHighlighted = nullptr;
    mpCurrent = nullptr;
    mpRoot.reset();
}

void VarDirectory::SetScale(float x, float y)
{
    mScaleX = x;
    mScaleY = y;
}

void VarDirectory::PlacePage(VarDirectoryPage& page) const
{
    // With the default 1280 wide viewport and scale 1 the page goes to x = 640 - 145 = 495; at
    // scale 2 it goes to 350.
    page.SetPosition(mViewport.width * 0.5f - 145.0f * mScaleX, 660.0f, 0.0f);
}

// Looks at direct children only and needs a current page, which the callers check first. The kind
// test keeps a variable with the same name from matching and makes the cast valid.
VarDirectoryPage* VarDirectory::FindChildPage(const char* name) const
{
    const uint32_t id = CRC32String(name);
    for (VarDirectoryItem* child = mpCurrent->GetFirstChild(); child != nullptr; child = child->GetNext()) {
        if (child->GetKind() == VarDirectoryItem::kPage && child->GetNameId() == id)
            return static_cast<VarDirectoryPage*>(child);
    }
    return nullptr;
}

bool VarDirectory::HasDirectory(const char* name) const
{
    return mpCurrent != nullptr && (FindChildPage(name) != nullptr || mpCurrent->GetNameId() == CRC32String(name));
}

// Adding does not enter the new page, except for the root: after adding "A" and then "B",
// variables still go to "A" until ChangeDirectory("B"). A name already taken by the current page
// or one of its child pages also returns 1, and the existing page keeps its description.
int VarDirectory::AddDirectory(const char* name, const char* description)
{
    if (HasDirectory(name))
        return 1;
    auto page = std::make_unique<VarDirectoryPage>(name, this, kVisibleRows, description);
    PlacePage(*page);
    if (mpRoot == nullptr) {
        mpRoot = std::move(page);
        // Read from mpRoot because page is null after the move.
        mpCurrent = mpRoot.get();
        mpRoot->Show(kShowSeconds, true, nullptr);
    } else {
        mpCurrent->AddChild(page.release());
        HighlightOnlyChild();
    }
    return 1;
}

// mpCurrent changes first, because Highlight selects the item on the current page. An empty page
// has no first child, so entering it clears the highlight.
void VarDirectory::Enter(VarDirectoryPage* page)
{
    mpCurrent = page;
    Highlight(page->GetFirstChild());
}

// Goes down one level at most and takes no path. Naming the current page succeeds without moving
// the highlight.
int VarDirectory::ChangeDirectory(const char* name)
{
    if (mpCurrent == nullptr)
        return 0;
    if (VarDirectoryPage* page = FindChildPage(name)) {
        Enter(page);
        return 1;
    }
    return mpCurrent->GetNameId() == CRC32String(name) ? 1 : 0;
}

int VarDirectory::GoToParent()
{
    if (mpCurrent == nullptr || mpCurrent->GetParent() == nullptr)
        return 0;
    Enter(static_cast<VarDirectoryPage*>(mpCurrent->GetParent()));
    return 1;
}

int VarDirectory::GoToRoot()
{
    if (mpRoot == nullptr)
        return 0;
    Enter(mpRoot.get());
    return 1;
}

// Removes the current page with everything below it and makes its parent current. Removing the
// root drops the whole tree, and the next AddDirectory starts a new one.
void VarDirectory::RemoveDirectory()
{
    if (mpCurrent == nullptr)
        return;
    auto* parent = static_cast<VarDirectoryPage*>(mpCurrent->GetParent());
    if (parent == nullptr) {
        DeleteTree();
        return;
    }
    mpHighlighted = nullptr; // it may lie in the removed tree
    parent->RemoveChild(mpCurrent);
    Enter(parent);
}

// The previous item is still written to here, so it must be alive when this is called. Null clears
// the highlight but leaves the page's own selection alone.
void VarDirectory::Highlight(VarDirectoryItem* item)
{
    if (mpHighlighted != nullptr) {
        mpHighlighted->SetHighlighted(false);
        mpHighlighted->SetEditing(false);
    }
    mpHighlighted = item;
    if (item == nullptr)
        return;
    item->SetHighlighted(true);
    if (mpCurrent != nullptr)
        mpCurrent->SelectItem(item);
}

// The four values are raw bits that kind says how to read, so they must have been packed from the
// matching type. Names are not compared with those already on the page.
int VarDirectory::AddVariable(const char* name, void* variable, VarDirectoryVariable::Kind kind, VarValue defaultValue,
                              VarValue minimum, VarValue maximum, VarValue step, const char* description)
{
    if (mpCurrent == nullptr || variable == nullptr)
        return 0;
    mpCurrent->AddChild(
        new VarDirectoryVariable(name, this, variable, kind, defaultValue, minimum, maximum, step, description));
    HighlightOnlyChild();
    return 1;
}

// Acts just when the page's first item arrives; later additions leave the highlight where the user
// put it.
void VarDirectory::HighlightOnlyChild()
{
    // Pages count too: a page listing only pages would otherwise have nothing to enter.
    if (mpCurrent->GetChildCount() == 1)
        Highlight(mpCurrent->GetFirstChild());
}

int VarDirectory::AddU32(const char* name, uint32_t* variable, uint32_t defaultValue, uint32_t minimum,
                         uint32_t maximum, uint32_t step, const char* description)
{
    return AddVariable(name, variable, VarDirectoryVariable::kU32, Value(defaultValue), Value(minimum), Value(maximum),
                       Value(step), description);
}

int VarDirectory::AddS32(const char* name, int32_t* variable, int32_t defaultValue, int32_t minimum, int32_t maximum,
                         int32_t step, const char* description)
{
    return AddVariable(name, variable, VarDirectoryVariable::kS32, Value(defaultValue), Value(minimum), Value(maximum),
                       Value(step), description);
}

int VarDirectory::AddF32(const char* name, float* variable, float defaultValue, float minimum, float maximum,
                         float step, const char* description)
{
    return AddVariable(name, variable, VarDirectoryVariable::kF32, Value(defaultValue), Value(minimum), Value(maximum),
                       Value(step), description);
}

int VarDirectory::AddBool(const char* name, bool* variable, bool defaultValue, const char* description)
{
    return AddVariable(name, variable, VarDirectoryVariable::kBool, Value(defaultValue ? 1u : 0u), Value(0u), Value(1u),
                       Value(1u), description);
}

// Matches by address on the current page and removes the first variable bound to it.
int VarDirectory::RemoveVariable(const void* variable)
{
    if (mpCurrent == nullptr)
        return 0;
    for (VarDirectoryItem* child = mpCurrent->GetFirstChild(); child != nullptr; child = child->GetNext()) {
        if (child->GetKind() != VarDirectoryItem::kVariable ||
            static_cast<VarDirectoryVariable*>(child)->GetVariable() != variable)
            continue;
        VarDirectoryItem* successor = nullptr;
        if (child == mpHighlighted) {
            // The highlight moves to the previous item, or to the next when the first is removed:
            // in a, b, c removing b highlights a, and removing a highlights b. A lone item leaves
            // no successor.
            successor = child == mpCurrent->GetFirstChild() ? child->GetNext() : child->GetPrevious();
            // Done while the child still exists, because Highlight resets the flags of the old
            // item.
            Highlight(nullptr);
        }
        mpCurrent->RemoveChild(child);
        if (successor != nullptr)
            Highlight(successor);
        return 1;
    }
    return 0;
}

VarDirectoryVariable* VarDirectory::FindVariable(const char* name) const
{
    if (mpCurrent == nullptr)
        return nullptr;
    for (VarDirectoryItem* child = mpCurrent->GetFirstChild(); child != nullptr; child = child->GetNext()) {
        if (child->GetKind() == VarDirectoryItem::kVariable && std::strcmp(child->GetName(), name) == 0)
            return static_cast<VarDirectoryVariable*>(child);
    }
    return nullptr;
}

// The kind has to match exactly, so SetU32 on a variable added with AddS32 returns 0 and changes
// nothing.
int VarDirectory::SetVariable(const char* name, VarDirectoryVariable::Kind kind, VarValue value)
{
    VarDirectoryVariable* variable = FindVariable(name);
    if (variable == nullptr || variable->GetVariableKind() != kind)
        return 0;
    variable->SetValue(value);
    return 1;
}

// The value is read before the name is looked up, so the pointer must be valid even for an unknown
// name. The other typed setters work the same way.
int VarDirectory::SetU32(const char* name, const uint32_t* value)
{
    return SetVariable(name, VarDirectoryVariable::kU32, Value(*value));
}

int VarDirectory::SetS32(const char* name, const int32_t* value)
{
    return SetVariable(name, VarDirectoryVariable::kS32, Value(*value));
}

int VarDirectory::SetF32(const char* name, const float* value)
{
    return SetVariable(name, VarDirectoryVariable::kF32, Value(*value));
}

int VarDirectory::SetBool(const char* name, const bool* value)
{
    return SetVariable(name, VarDirectoryVariable::kBool, Value(*value ? 1u : 0u));
}

// Unlike SetVariable this does not compare kinds, so the caller must pass bits that suit the
// variable.
int VarDirectory::Label(const char* name, VarValue value, const char* text)
{
    VarDirectoryVariable* variable = FindVariable(name);
    if (variable == nullptr)
        return 0;
    variable->AddLabel(value, text);
    return 1;
}

// Labels for floats come through here, as they have no typed call. The pointer must lead to
// sizeof(VarValue) readable bytes, so a bool belongs in SetValueLabelBool instead.
int VarDirectory::SetValueLabel(const char* name, const void* value, const char* text)
{
    VarValue bits{};
    std::memcpy(&bits, value, sizeof(bits));
    return Label(name, bits, text);
}

int VarDirectory::SetValueLabelU32(const char* name, uint32_t value, const char* text)
{
    return Label(name, Value(value), text);
}

int VarDirectory::SetValueLabelS32(const char* name, int32_t value, const char* text)
{
    return Label(name, Value(value), text);
}

// Uses the same 1u or 0u as AddBool and SetBool, so the label's bits equal those of the stored
// value.
int VarDirectory::SetValueLabelBool(const char* name, bool value, const char* text)
{
    return Label(name, Value(value ? 1u : 0u), text);
}

} // namespace hxGame
