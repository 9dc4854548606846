#pragma once

#include "hxcore/maths/Colour.h"
#include "hxgame/Console/ConsoleEventHandler.h"
#include "hxrender/Renderer/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayDevice;
class Effect;
class InputDevice;
class Material;
class RenderStateBlock;
class TextRenderable;
class VertexBuffer;
namespace hxRender {
class Fragment;
}

namespace hxGame {

// The debug console: an overlay at the top of the screen with a ring of history lines and one
// edit line behind the prompt ">". Typed lines go to every registered handler on Enter; handlers
// answer with Print.
class Console : public Renderable {
public:
    static constexpr uint32_t kHistoryLines = 20;
    static constexpr uint32_t kLineLength = 128;
    // The last position the cursor reaches; typing stops advancing there.
    static constexpr uint32_t kLastColumn = kLineLength - 1;
    static constexpr uint32_t kTextCapacity = 3000;

    Console();
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void Initialise(DisplayDevice* device, int32_t callerValue, InputDevice* keyboard, const char* fontName,
                    const char* effectName);
    void Shutdown();
    // Shown, empty, two visible lines, no handlers, default colours.
    void Reset();

    // Handlers are not owned.
    void AddHandler(ConsoleEventHandler* handler) { mHandlers.push_back(handler); }
    void RemoveHandler(ConsoleEventHandler* handler);
    void ClearHandlers() { mHandlers.clear(); }

    void SetNumVisibleLines(uint32_t count);
    uint32_t GetNumVisibleLines() const { return mVisibleLines; }
    void ShowMoreLines();
    void ShowFewerLines();

    void SetShown(int32_t shown) { mShown = shown; }
    int32_t IsShown() const { return mShown; }
    void SetTextColour(const Colour& colour) { mTextColour = colour; }
    void SetBackgroundColour(const Colour& colour) { mBackgroundColour = colour; }
    void SetFont(const char* fontName);

    // Moves the cursor onto the first NUL of the edit line (made a space); kLineLength when there is none.
    uint32_t PlaceCursorAtEnd();

    // Adds the text to the history, one line per kLineLength characters. Discards a half-typed line.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Prints the text, then hands it (without its first character, which stands for the prompt) to
    // every handler.
    void ExecuteCommand(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Takes the keys pressed since the last poll of the keyboard.
    void Update(float seconds);

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    void SetTransform(const Matrix44&) override {}
    const Matrix44* GetTransform() const override;

    // The committed lines held, at most kHistoryLines.
    uint32_t GetLineCount() const { return mLineCount; }
    // A committed line by age, 0 the newest; null beyond the lines held.
    const char* GetLine(uint32_t age) const;
    const char* GetEditLine() const { return mEditLine; }
    uint32_t GetCursor() const { return mCursor; }

private:
    using Line = char[kLineLength + 1];

    // The text up to its first NUL, without trailing spaces.
    static std::string Trimmed(const char* text);

    void CommitLine();
    void ResetEditLine();
    void PrintText(const char* text);
    // Hands the text, without trailing spaces, to every handler; false (no handler called) when empty.
    bool Dispatch(const char* text);
    // Calls every handler registered now, on a copy of the list: handlers may add or remove handlers while
    // they are called. One removed by then is skipped; one added waits for the next call.
    template <typename Call>
    void ForEachHandler(Call call)
    {
        const std::vector<ConsoleEventHandler*> handlers = mHandlers;
        for (ConsoleEventHandler* handler : handlers)
            if (IsRegistered(handler))
                call(handler);
    }
    bool IsRegistered(const ConsoleEventHandler* handler) const;
    void TakeKey(int32_t key);
    void TypeCharacter(char c, int32_t key);
    void Backspace(int32_t key);
    void Enter(int32_t key);
    void ReleaseGraphics();
    void DrawBackground(ViewportBase* viewport, Renderer* renderer);
    void DrawLines(ViewportBase* viewport, Renderer* renderer);
    void PrintRow(const char* text, float centreY);

    // Graphics (created by Initialise).
    std::unique_ptr<hxRender::Fragment> mBackground;
    std::unique_ptr<Material> mMaterial;
    VertexBuffer* mVertexBuffer = nullptr; // released through the display device
    std::unique_ptr<RenderStateBlock> mRenderStates;
    std::unique_ptr<TextRenderable> mText;

    Colour mTextColour;
    Colour mBackgroundColour;
    DisplayDevice* mDevice = nullptr;
    int32_t mCallerValue = 0; // kept for the caller
    InputDevice* mKeyboard = nullptr;
    int32_t mShown = 0;
    uint32_t mVisibleLines = 0;
    Line mHistory[kHistoryLines] = {};
    Line mEditLine = {};
    uint32_t mWriteIndex = 0;
    uint32_t mLineCount = 0;
    uint32_t mCursor = 0;
    bool mLastColumnTyped = false; // the cursor is on a character typed at the last column
    float mBlinkTime = 0.0f;
    bool mCursorShown = false;
    bool mKeyTaken = false;
    int32_t mLastKey = 0;
    std::vector<ConsoleEventHandler*> mHandlers;
};

} // namespace hxGame
