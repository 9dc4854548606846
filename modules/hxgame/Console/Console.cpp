/*
 * Keeps the console's text: a ring of committed lines, the edit line, and the handlers that
 * receive commands. Printed text is formatted, cut into line-sized pieces and staged in the edit
 * line, from which CommitLine copies each piece into the ring. ExecuteCommand prints before it
 * dispatches, so a handler's answer lands below the command it answers. Reset has to run before
 * use, because a newly constructed console has no prompt in its edit line.
 */
#include "hxgame/Console/Console.h"

#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace hxGame {

namespace {

constexpr uint32_t kDefaultVisibleLines = 2;
constexpr uint8_t kBackgroundAlpha = 153;

// printf into a string of whatever length the text needs.
std::string Format(const char* format, va_list args)
{
    // Measuring consumes the list it is given, so the first pass runs on a copy and args is still
    // fresh for the second.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// Splits at runs of spaces, so two spaces between "set" and "x" give no empty token; a tab stays
// inside its token.
ConsoleTokens Tokenise(const std::string& text)
{
    ConsoleTokens tokens;
    size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const size_t end = std::min(text.find(' ', start), text.size());
        tokens.emplace_back(text, start, end - start);
        start = end;
    }
    return tokens;
}

} // namespace

Console::Console() = default;

Console::~Console() { ReleaseGraphics(); }

void Console::Shutdown()
{
    // Has to come before mDevice is cleared, because the vertex buffer is destroyed through it.
    ReleaseGraphics();
    mDevice = nullptr;
    mCallerValue = 0;
    mKeyboard = nullptr;
    mHandlers.clear();
}

void Console::Reset()
{
    mShown = 1;
    mVisibleLines = kDefaultVisibleLines;
    std::memset(mHistory, 0, sizeof(mHistory));
    ResetEditLine();
    mWriteIndex = 0;
    mLineCount = 0;
    mBlinkTime = 0.0f;
    mCursorShown = true;
    mKeyTaken = false;
    mLastKey = 0;
    mHandlers.clear();
    mTextColour = Colour(255, 255, 255, 255);
    mBackgroundColour = Colour(0, 0, 0, kBackgroundAlpha);
}

void Console::RemoveHandler(ConsoleEventHandler* handler)
{
    const auto it = std::find(mHandlers.begin(), mHandlers.end(), handler);
    if (it != mHandlers.end())
        mHandlers.erase(it);
}

bool Console::IsRegistered(const ConsoleEventHandler* handler) const
{
    return std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end();
}

void Console::SetNumVisibleLines(uint32_t count) { mVisibleLines = std::clamp(count, 1u, kHistoryLines); }

void Console::ShowMoreLines() { mVisibleLines = std::min(mVisibleLines + 1, kHistoryLines); }

// Raising the count to 2 before subtracting keeps one line as the floor: 5 becomes 4, and 1 stays
// 1 rather than 0.
void Console::ShowFewerLines() { mVisibleLines = std::max(mVisibleLines, 2u) - 1; }

uint32_t Console::PlaceCursorAtEnd()
{
    const void* end = std::memchr(mEditLine, '\0', kLineLength);
    if (end == nullptr)
        return kLineLength;
    mCursor = static_cast<uint32_t>(static_cast<const char*>(end) - mEditLine);
    mEditLine[mCursor] = ' ';
    mLastColumnTyped = false;
    return mCursor;
}

std::string Console::Trimmed(const char* text)
{
    std::string line(text);
    // For a line of nothing but spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole string is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

const char* Console::GetLine(uint32_t age) const
{
    if (age >= mLineCount)
        return nullptr;
    // Adding kHistoryLines keeps the unsigned sum from going below zero: mWriteIndex 0 and age 0
    // give 19, the slot written last.
    return mHistory[(mWriteIndex + kHistoryLines - 1 - age) % kHistoryLines];
}

void Console::CommitLine()
{
    std::memcpy(mHistory[mWriteIndex], mEditLine, sizeof(Line));
    mWriteIndex = (mWriteIndex + 1) % kHistoryLines;
    mLineCount = std::min(mLineCount + 1, kHistoryLines);
}

void Console::ResetEditLine()
{
    mEditLine[0] = '>';
    std::memset(mEditLine + 1, ' ', kLineLength - 1);
    mEditLine[kLineLength] = '\0';
    mCursor = 1;
    mLastColumnTyped = false;
}

void Console::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    PrintText(text.c_str());
}

// Text longer than a line goes on as many lines as it needs.
void Console::PrintText(const char* text)
{
    const size_t length = std::strlen(text);
    size_t start = 0;
    // The body runs once even for empty text, which commits a blank line; 300 characters give
    // pieces of 128, 128 and 44.
    do {
        const size_t count = std::min<size_t>(length - start, kLineLength);
        std::memset(mEditLine, 0, sizeof(Line));
        std::memcpy(mEditLine, text + start, count);
        CommitLine();
        start += count;
    } while (start < length);
    ResetEditLine();
}

void Console::ExecuteCommand(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    PrintText(text.c_str());
    // Empty text has no prompt character to skip, and stepping over its terminator would read past
    // the string.
    if (!text.empty())
        Dispatch(text.c_str() + 1);
}

// Every handler sees every command, whatever the others answer. Handlers may print (which
// rewrites the edit line) while this runs, so the command is a copy.
bool Console::Dispatch(const char* text)
{
    const std::string line = Trimmed(text);
    if (line.empty())
        return false;
    const ConsoleTokens tokens = Tokenise(line);
    ForEachHandler([&](ConsoleEventHandler* handler) { handler->HandleCommand(this, line.c_str(), tokens); });
    return true;
}

} // namespace hxGame
