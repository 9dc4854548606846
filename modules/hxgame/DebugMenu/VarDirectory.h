#pragma once

#include "hxcore/maths/Colour.h"
#include "hxcore/maths/Matrix44.h"
#include "hxgame/DebugMenu/VarDirectoryPage.h"
#include "hxgame/DebugMenu/VarDirectoryVariable.h"

#include <cstdint>
#include <memory>

class DisplayDevice;
class InputManager;
class Renderer;
class ViewportBase;
namespace hxCore {
class InputActionMapper;
}

namespace hxGame {

class VarDirectoryGraphics;

// The debug variable menu: a tree of pages listing variables of the program. Game code builds pages
// and variables whether or not the menu is ever shown (Initialise, Update and Render are for a build
// that drives it); every page and variable operation acts on the current page.
class VarDirectory {
public:
    static constexpr uint32_t kVisibleRows = 14;
    static constexpr uint32_t kMaxVertices = 13914;
    static constexpr uint32_t kMaxCharacters = 6000;

    // The menu's actions, bound in set 0 to pad 0.
    enum Action : uint32_t {
        kActionUp = 40405,
        kActionDown,
        kActionLeft,
        kActionRight,
        kActionStickX,
        kActionStickY,
        kActionEnter,
        kActionBack,
        kActionToggle,
        kActionLeftShoulder,
        kActionRightShoulder,
    };

    // Panel styles.
    enum Style : int { kStyleFlat = 0, kStyleRounded = 1 };

    struct ViewportRect {
        float x, y, width, height;
    };

    static VarDirectory& GetInstance();
    // The input focus while the menu is open: the name id of "VarDirectoryFocus".
    static uint32_t GetFocus();

    VarDirectory();
    ~VarDirectory();
    VarDirectory(const VarDirectory&) = delete;
    VarDirectory& operator=(const VarDirectory&) = delete;

    // Binds the pad and builds what drawing needs; a missing font or effect leaves that part undrawn.
    void Initialise(DisplayDevice* device, InputManager* input, hxCore::InputActionMapper* mapper, const char* fontName,
                    const char* effectName, int style);
    // Navigation and editing with the pad, then the pages' animations. Does nothing before Initialise.
    void Update(float seconds);
    // Queues the open menu's panels and texts. Does nothing before Initialise.
    void Render(ViewportBase* viewport, Renderer* renderer);
    // Unbinds and releases what Initialise made, and deletes the page tree.
    void Shutdown();

    // Opening takes the input focus (when there is a mapper) and closing gives it back.
    void SetOpen(bool open);
    bool IsOpen() const { return mOpen; }
    // Replaces the text renderer; before Initialise there is none to replace.
    void SetFont(const char* fontName);
    void SetScale(float x, float y);
    void SetViewport(const ViewportRect& viewport) { mViewport = viewport; }
    const ViewportRect& GetViewport() const { return mViewport; }
    void SetTransform(const Matrix44& transform) { mTransform = transform; }
    const Matrix44& GetTransform() const { return mTransform; }
    void SetStyle(int style) { mStyle = style; }
    int GetStyle() const { return mStyle; }
    void SetTextColour(const Colour& colour) { mColours.text = colour; }
    void SetSecondColour(const Colour& colour) { mColours.second = colour; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    const Colour& GetTextColour() const { return mColours.text; }
    const Colour& GetSecondColour() const { return mColours.second; }
    const Colour& GetHighlightColour() const { return mColours.highlight; }
    // What the last Render wrote.
    uint32_t GetVerticesUsed() const { return mVerticesUsed; }
    uint32_t GetCharactersUsed() const { return mCharactersUsed; }

    // Pages. A name is matched by its name id.
    int AddDirectory(const char* name, const char* description);
    int ChangeDirectory(const char* name);
    int GoToParent();
    int GoToRoot();
    void RemoveDirectory();
    bool HasDirectory(const char* name) const;

    // Variables; 0 without a current page. Adding writes the default into the program variable.
    int AddU32(const char* name, uint32_t* variable, uint32_t defaultValue, uint32_t minimum, uint32_t maximum,
               uint32_t step, const char* description);
    int AddS32(const char* name, int32_t* variable, int32_t defaultValue, int32_t minimum, int32_t maximum,
               int32_t step, const char* description);
    int AddF32(const char* name, float* variable, float defaultValue, float minimum, float maximum, float step,
               const char* description);
    int AddBool(const char* name, bool* variable, bool defaultValue, const char* description);
    // 1 when a variable of the current page bound to that address was removed.
    int RemoveU32(const uint32_t* variable) { return RemoveVariable(variable); }
    int RemoveS32(const int32_t* variable) { return RemoveVariable(variable); }
    int RemoveF32(const float* variable) { return RemoveVariable(variable); }
    int RemoveBool(const bool* variable) { return RemoveVariable(variable); }

    // Exact name comparison.
    VarDirectoryVariable* FindVariable(const char* name) const;
    // 1 when the named variable exists and is of that kind.
    int SetU32(const char* name, const uint32_t* value);
    int SetS32(const char* name, const int32_t* value);
    int SetF32(const char* name, const float* value);
    int SetBool(const char* name, const bool* value);
    // The value is 4 bytes read as the variable's kind.
    int SetValueLabel(const char* name, const void* value, const char* text);
    int SetValueLabelU32(const char* name, uint32_t value, const char* text);
    int SetValueLabelS32(const char* name, int32_t value, const char* text);
    int SetValueLabelBool(const char* name, bool value, const char* text);

    VarDirectoryPage* GetRoot() const { return mpRoot.get(); }
    VarDirectoryPage* GetCurrent() const { return mpCurrent; }
    VarDirectoryItem* GetHighlighted() const { return mpHighlighted; }
    // Moves the highlight, and the page's selection, to an item of the current page (or nowhere).
    void Highlight(VarDirectoryItem* item);

private:
    // Input, a step at a time; each returns true when it acted.
    bool Toggle();
    bool RepeatStep(float deflection, float seconds);
    void Edit(VarDirectoryVariable& variable, float seconds);
    void Navigate(float seconds);
    void EnterHighlighted();
    void LeavePage();
    void Bind();
    void Unbind();

    void DeleteTree();
    void HighlightOnlyChild();
    VarDirectoryPage* FindChildPage(const char* name) const;
    void Enter(VarDirectoryPage* page);
    int AddVariable(const char* name, void* variable, VarDirectoryVariable::Kind kind, VarValue defaultValue,
                    VarValue minimum, VarValue maximum, VarValue step, const char* description);
    int RemoveVariable(const void* variable);
    int SetVariable(const char* name, VarDirectoryVariable::Kind kind, VarValue value);
    int Label(const char* name, VarValue value, const char* text);
    void PlacePage(VarDirectoryPage& page) const;

    struct Colours {
        Colour text{255, 255, 255, 255};
        Colour second{155, 155, 155, 255}; // the panels
        Colour highlight{255, 255, 89, 255};
    };

    std::unique_ptr<VarDirectoryGraphics> mpGraphics;
    Colours mColours;
    DisplayDevice* mpDevice = nullptr;
    InputManager* mpInput = nullptr;
    hxCore::InputActionMapper* mpMapper = nullptr;
    bool mOpen = false;
    float mRepeatTimer = 1.0f;
    uint32_t mVerticesUsed = 0;
    uint32_t mCharactersUsed = 0;
    std::unique_ptr<VarDirectoryPage> mpRoot;
    VarDirectoryPage* mpCurrent = nullptr;
    VarDirectoryItem* mpHighlighted = nullptr;
    uint32_t mSavedFocus = 0;
    int mStyle = kStyleFlat;
    Matrix44 mTransform = Matrix44::Identity();
    ViewportRect mViewport = {0.0f, 0.0f, 1280.0f, 720.0f};
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

} // namespace hxGame
