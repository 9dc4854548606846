#pragma once

#include "hxgame/DebugMenu/VarDirectoryPage.h"
#include "hxgame/DebugMenu/VarDirectoryVariable.h"

#include <cstdint>
#include <memory>

namespace hxGame {

// The debug variable menu: a tree of pages listing variables of the program. Game code builds pages
// and variables whether or not the menu is ever shown; every operation acts on the current page.
class VarDirectory {
public:
    static constexpr uint32_t kVisibleRows = 14;

    static VarDirectory& GetInstance();

    VarDirectory();
    ~VarDirectory();
    VarDirectory(const VarDirectory&) = delete;
    VarDirectory& operator=(const VarDirectory&) = delete;

    // Deletes the page tree.
    void Shutdown();

    void SetOpen(bool open) { mOpen = open; }
    bool IsOpen() const { return mOpen; }
    void SetScale(float x, float y);
    void SetViewportSize(float width, float height);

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
    VarDirectoryPage* FindChildPage(const char* name) const;
    void Enter(VarDirectoryPage* page);
    int AddVariable(const char* name, void* variable, VarDirectoryVariable::Kind kind, VarValue defaultValue,
                    VarValue minimum, VarValue maximum, VarValue step, const char* description);
    int RemoveVariable(const void* variable);
    int SetVariable(const char* name, VarDirectoryVariable::Kind kind, VarValue value);
    int Label(const char* name, VarValue value, const char* text);
    void PlacePage(VarDirectoryPage& page) const;

    bool mOpen = false;
    std::unique_ptr<VarDirectoryPage> mpRoot;
    VarDirectoryPage* mpCurrent = nullptr;
    VarDirectoryItem* mpHighlighted = nullptr;
    float mViewportWidth = 1280.0f;
    float mViewportHeight = 720.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};

} // namespace hxGame
