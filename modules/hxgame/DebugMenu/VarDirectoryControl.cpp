/*
 * Drives the debug variable menu from a gamepad. Initialise stores the devices, builds the
 * graphics and binds the pad. From then on Update runs once a frame and checks for the open and
 * close chord, then either edits the highlighted variable or moves through the page tree, and last
 * advances the tree's animations. Opening takes the mapper's input focus and closing gives the
 * earlier one back, so the menu's actions are read under its own focus while it is open. Both
 * analogue sticks share one repeat timer. Shutdown closes the menu before it drops the mapper.
 */
#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/input/InputActionMapper.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/input/XInputPadDevice.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxgame/DebugMenu/VarDirectory.h"
#include "hxgame/DebugMenu/VarDirectoryGraphics.h"

#include <cmath>

namespace hxGame {

namespace {

constexpr int kBindingSet = 0;
// A deflection of exactly this size still counts as rest.
constexpr float kDeadZone = 0.25f;
// Timer units used up per second at full deflection. A step costs a little over one unit, so this
// is roughly the number of steps per second.
constexpr float kRepeatRate = 15.0f;
constexpr float kSlideSeconds = 0.25f;
// Multiplied by the menu's horizontal scale before use. It is slightly more than the 290 unit row
// width in the layout.
constexpr float kSlideDistance = 300.0f;

struct ActionBinding {
    uint32_t action;
    int control;
};

constexpr ActionBinding kBindings[] = {
    {VarDirectory::kActionUp, XInputPadDevice::DPadUp},
    {VarDirectory::kActionDown, XInputPadDevice::DPadDown},
    {VarDirectory::kActionLeft, XInputPadDevice::DPadLeft},
    {VarDirectory::kActionRight, XInputPadDevice::DPadRight},
    {VarDirectory::kActionStickX, XInputPadDevice::LeftStickX},
    {VarDirectory::kActionStickY, XInputPadDevice::LeftStickY},
    {VarDirectory::kActionEnter, XInputPadDevice::A},
    {VarDirectory::kActionBack, XInputPadDevice::B},
    {VarDirectory::kActionToggle, XInputPadDevice::Y},
    {VarDirectory::kActionLeftShoulder, XInputPadDevice::LeftShoulder},
    {VarDirectory::kActionRightShoulder, XInputPadDevice::RightShoulder},
};

} // namespace

uint32_t VarDirectory::GetFocus()
{
    // Hashed on the first call only, since this is asked for many times a frame.
    static const uint32_t focus = CRC32String("VarDirectoryFocus");
    return focus;
}

// The pointers are stored, not owned, and must stay valid until Shutdown. The input and mapper
// have to be set before Bind, which reads both.
void VarDirectory::Initialise(DisplayDevice* device, InputManager* input, hxCore::InputActionMapper* mapper,
                              const char* fontName, const char* effectName, int style)
{
    mColours = Colours{};
    mRepeatTimer = 1.0f;
    mVerticesUsed = mCharactersUsed = 0;
    mpDevice = device;
    mpInput = input;
    mpMapper = mapper;
    mpGraphics = std::make_unique<VarDirectoryGraphics>(device, effectName, fontName, kMaxVertices, kMaxCharacters);
    const DisplayConfig* config = device->GetDisplayConfig();
    mViewport = {0.0f, 0.0f, static_cast<float>(config->GetWidth()), static_cast<float>(config->GetHeight())};
    mScaleX = mScaleY = 1.0f;
    Bind();
    mStyle = style;
}

void VarDirectory::SetFont(const char* fontName)
{
    if (mpGraphics != nullptr)
        mpGraphics->SetFont(fontName);
}

// The order matters: SetOpen and Unbind still need the mapper, so the pointers are cleared after
// them. The device must still exist here because the graphics give their vertex buffer back to it.
void VarDirectory::Shutdown()
{
    SetOpen(false);
    Unbind();
    mpGraphics.reset();
    mpDevice = nullptr;
    mpInput = nullptr;
    mpMapper = nullptr;
    DeleteTree();
}

void VarDirectory::Bind()
{
    // Without a pad or mapper the menu still initialises, but none of its actions are bound.
    InputDevice* pad = mpInput != nullptr ? mpInput->GetDevice(0, 0) : nullptr;
    if (pad == nullptr || mpMapper == nullptr) {
        hxCore::Print("ERROR!  VarDirectory: no pad to bind, the menu takes no input\n");
        return;
    }
    for (const ActionBinding& binding : kBindings)
        mpMapper->AddBinding(binding.action, pad, static_cast<uint32_t>(binding.control), kBindingSet);
}

// Bindings are removed by action and set, so the pad need not be looked up again.
void VarDirectory::Unbind()
{
    if (mpMapper == nullptr)
        return;
    for (const ActionBinding& binding : kBindings)
        mpMapper->RemoveBinding(binding.action, kBindingSet);
}

void VarDirectory::SetOpen(bool open)
{
    // Opening twice must not save the menu's own focus as the one to restore. After a lost focus
    // mOpen is already false, so a later close leaves the new owner's focus alone.
    if (open == mOpen)
        return;
    mOpen = open;
    if (mpMapper == nullptr)
        return;
    if (open) {
        mSavedFocus = mpMapper->GetFocus();
        mpMapper->SetFocus(GetFocus());
    } else {
        mpMapper->SetFocus(mSavedFocus);
    }
}

void VarDirectory::Update(float seconds)
{
    if (mpRoot == nullptr || mpMapper == nullptr)
        return;
    // Clears the flag directly because SetOpen(false) would put the saved focus over the new
    // owner's.
    if (mOpen && mpMapper->GetFocus() != GetFocus()) {
        mOpen = false; // someone else took the focus: it is theirs to keep
        return;
    }
    // Toggle comes first so that a closed menu can be opened. A frame that toggles does nothing
    // else, and a closed menu's animations stand still until it opens again.
    if (Toggle() || !mOpen)
        return;
    // Input waits until the current page has come to rest, delays included. The slides started by
    // EnterHighlighted and LeavePage therefore never overlap.
    if (!mpCurrent->AnimationsRunning()) {
        if (mpHighlighted != nullptr && mpHighlighted->IsEditing())
            Edit(static_cast<VarDirectoryVariable&>(*mpHighlighted), seconds);
        else
            Navigate(seconds);
    }
    mpRoot->Update(seconds);
}

// Fires when the toggle button is released while both shoulders are held, so holding the chord
// does not flip the menu every frame. A closed menu does not have its own focus and asks under
// focus 0 instead.
bool VarDirectory::Toggle()
{
    const uint32_t focus = mOpen ? GetFocus() : 0;
    if (!mpMapper->IsReleased(kActionToggle, focus) || !mpMapper->IsHeld(kActionLeftShoulder, focus) ||
        !mpMapper->IsHeld(kActionRightShoulder, focus))
        return false;
    SetOpen(!mOpen);
    return true;
}

// Turns a held stick into steps, faster the further it is pushed. With frames of 0.02 s at full
// deflection each takes 0.02 * 1 * 15 = 0.3 from the timer, so it goes 0.7, 0.4, 0.1, -0.2 and the
// fourth frame steps. At half deflection it takes seven frames. A resting stick leaves the timer
// where it was.
bool VarDirectory::RepeatStep(float deflection, float seconds)
{
    if (std::fabs(deflection) <= kDeadZone)
        return false;
    mRepeatTimer -= seconds * std::fabs(deflection) * kRepeatRate;
    if (mRepeatTimer >= 0.0f)
        return false;
    mRepeatTimer = 1.0f;
    return true;
}

void VarDirectory::Edit(VarDirectoryVariable& variable, float seconds)
{
    const float stick = mpMapper->GetValue(kActionStickX, GetFocus());
    const bool repeat = RepeatStep(stick, seconds);
    const bool left = mpMapper->IsPressed(kActionLeft, GetFocus());
    const bool right = mpMapper->IsPressed(kActionRight, GetFocus());
    // A d-pad press acts at once and restarts the timer, so the stick does not add a step right
    // behind it.
    if (left || right)
        mRepeatTimer = 1.0f;
    const bool decrease = left || (repeat && stick < 0.0f);
    const bool increase = right || (repeat && stick > 0.0f);
    if (decrease)
        variable.Decrease();
    if (increase)
        variable.Increase();
    // Back is ignored on a frame that also changes the value. Editing then goes on until a later
    // press.
    if (!decrease && !increase && mpMapper->IsPressed(kActionBack, GetFocus()))
        variable.SetEditing(false);
}

void VarDirectory::Navigate(float seconds)
{
    const float stick = mpMapper->GetValue(kActionStickY, GetFocus());
    const bool repeat = RepeatStep(stick, seconds);
    const bool up = mpMapper->IsPressed(kActionUp, GetFocus());
    const bool down = mpMapper->IsPressed(kActionDown, GetFocus());
    if (up || down)
        mRepeatTimer = 1.0f;
    // Negative stick values move up the list, positive ones down. Highlight follows each step to
    // keep the highlighted item equal to the page's selection.
    if (up || (repeat && stick < 0.0f)) {
        mpCurrent->SelectPrevious();
        Highlight(mpCurrent->GetSelected());
    }
    if (down || (repeat && stick > 0.0f)) {
        mpCurrent->SelectNext();
        Highlight(mpCurrent->GetSelected());
    }

    // Enter wins when both buttons are pressed in one frame. Back does nothing on the root page,
    // which has no parent to return to.
    if (mpHighlighted != nullptr && mpMapper->IsPressed(kActionEnter, GetFocus())) {
        if (mpHighlighted->GetKind() == VarDirectoryItem::kPage)
            EnterHighlighted();
        else
            mpHighlighted->SetEditing(true);
    } else if (mpCurrent != mpRoot.get() && mpMapper->IsPressed(kActionBack, GetFocus())) {
        LeavePage();
    }
}

// The caller has checked that the highlighted item is a page, which the cast relies on. Show
// slides the ancestors left to make room for the new page.
void VarDirectory::EnterHighlighted()
{
    auto* page = static_cast<VarDirectoryPage*>(mpHighlighted);
    PlacePage(*page);
    const float slide[3] = {-kSlideDistance * mScaleX, 0.0f, 0.0f};
    page->Show(kSlideSeconds, true, slide);
    mpCurrent = page;
    Highlight(page->GetSelected());
}

// Reverses EnterHighlighted: the ancestors slide right by the same distance, and the page just
// left becomes the highlighted item in its parent. It must not be called on the root, whose null
// parent would become the current page.
void VarDirectory::LeavePage()
{
    VarDirectoryPage* page = mpCurrent;
    const float slide[3] = {kSlideDistance * mScaleX, 0.0f, 0.0f};
    page->Hide(kSlideSeconds, true, slide);
    mpCurrent = static_cast<VarDirectoryPage*>(page->GetParent());
    Highlight(page);
}

} // namespace hxGame
