/*
 * Plays the part of the movie kit for tests, drawing nothing and keeping a list of calls as lines
 * of text. CreateMovie makes definitions and these make views; both record through the kit they
 * refer to and strike themselves from its lists when destroyed, so the kit must outlive them.
 * Views hold variables, display information and a frame number, so that later reads give back what
 * was set. Calls from a movie to the host go the other way, through CallOut.
 */
#include "platform/uikit/fake/FakeKit.h"

#include <algorithm>
#include <cstdio>

namespace hxUiKit {

// Numbers are cut to six significant digits: 3.5 stays 3.5, but 1234567 becomes 1.23457e+06.
// Quotes inside a string are not escaped.
std::string Describe(const Value& value)
{
    switch (value.type) {
    case Value::Type::Undefined: return "undefined";
    case Value::Type::Null: return "null";
    case Value::Type::Boolean: return value.boolean ? "true" : "false";
    case Value::Type::Number: {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value.number);
        return text;
    }
    case Value::Type::String: return "\"" + value.text + "\"";
    default: return value.text;
    }
}

namespace {

// An empty rest adds no trailing space, which matters because WasCalled compares whole lines.
std::string Line(const char* verb, const std::string& movie, const std::string& rest)
{
    return std::string(verb) + " " + movie + (rest.empty() ? "" : " " + rest);
}

} // namespace

// Runs when the last shared pointer goes, as the kit itself keeps only a plain pointer.
FakeMovieDef::~FakeMovieDef()
{
    mKit.Record("Release " + mName);
    std::erase(mKit.mDefs, this);
}

// The view copies the name and frame count, so it can outlive its definition.
std::unique_ptr<View> FakeMovieDef::CreateView(bool) { return std::make_unique<FakeView>(mKit, *this); }

FakeView::FakeView(FakeKit& kit, const FakeMovieDef& def)
    : mKit(kit), mName(def.GetName()), mFrames(def.GetFrameCount())
{
    mKit.mViews.push_back(this);
    mKit.Record("Create " + mName);
}

FakeView::~FakeView()
{
    mKit.Record("Destroy " + mName);
    std::erase(mKit.mViews, this);
}

// Time moves nothing here: the current frame stays where GotoFrame put it. A sixtieth of a second
// is written as 0.016667.
void FakeView::Advance(float seconds, std::uint32_t)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(seconds));
    mKit.Record(Line("Advance", mName, text));
}

void FakeView::Display() { mKit.Record("Display " + mName); }

void FakeView::SetPlaying(bool playing)
{
    mPlaying = playing;
    mKit.Record(Line(playing ? "Play" : "Stop", mName, ""));
}

void FakeView::SetViewport(std::int32_t bufferWidth, std::int32_t bufferHeight, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%d %d %d %d %d %d", bufferWidth, bufferHeight, x, y, width, height);
    mKit.Record(Line("Viewport", mName, text));
}

void FakeView::SetScaleMode(ScaleMode mode)
{
    mKit.Record(Line("ScaleMode", mName, mode == ScaleMode::ShowAll ? "ShowAll" : "NoScale"));
}

void FakeView::SetAlignment(std::int32_t alignment) { mKit.Record(Line("Align", mName, std::to_string(alignment))); }

bool FakeView::HandleEvent(const InputEvent& event)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%u %g %g %g %u %u %u %u", event.type, static_cast<double>(event.x),
                  static_cast<double>(event.y), static_cast<double>(event.wheel), event.button, event.mouseIndex,
                  event.key, event.character);
    mKit.Record(Line("Event", mName, text));
    return true;
}

// The line is recorded before the answerer is asked, so refused invokes are listed too; result is
// then left untouched. The path is written as given, while Set lines drop a leading _root. from
// it.
bool FakeView::Invoke(const char* path, const Value* arguments, std::uint32_t count, Value* result)
{
    std::string rest = path;
    for (std::uint32_t i = 0; i < count; ++i) {
        rest += ' ';
        rest += Describe(arguments[i]);
    }
    mKit.Record(Line("Invoke", mName, rest));
    Value answer;
    if (mKit.mAnswerer && !mKit.mAnswerer(*this, path, arguments, count, &answer))
        return false;
    if (result)
        *result = answer;
    return true;
}

// Drops one leading _root. so that _root.menu.title and menu.title name the same entry. _root
// alone stays as it is, and null becomes an empty key.
std::string FakeView::Key(const char* path) const
{
    std::string key = path ? path : "";
    if (key.rfind("_root.", 0) == 0)
        key.erase(0, 6);
    return key;
}

// A path with display information wins over a variable of the same name and is answered as a
// display object carrying the path as given. Any other path but _root must have been set before,
// or the answer is false.
bool FakeView::GetVariable(const char* path, Value* out)
{
    const std::string key = Key(path);
    if (key == "_root" || mDisplay.contains(key)) {
        *out = {Value::Type::DisplayObject, false, 0.0, path};
        return true;
    }
    const auto found = mVariables.find(key);
    if (found == mVariables.end())
        return false;
    *out = found->second;
    return true;
}

// setType is only recorded; the value is stored the same way whatever it says.
bool FakeView::SetVariable(const char* path, const Value& value, std::int32_t setType)
{
    mKit.Record(Line("Set", mName, Key(path) + " " + Describe(value) + " " + std::to_string(setType)));
    mVariables[Key(path)] = value;
    return true;
}

// Elements are plain variables named by index: _root.list from index 2 with a count of 2 reads
// list.2 and list.3. The first one missing ends the read with false, and the earlier ones are
// already in out.
bool FakeView::GetArrayElements(const char* path, std::uint32_t index, Value* out, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (!GetVariable((Key(path) + "." + std::to_string(index + i)).c_str(), &out[i]))
            return false;
    return true;
}

// Each element leaves its own Set line, with a set type of 0.
bool FakeView::SetArrayElements(const char* path, std::uint32_t index, const Value* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        SetVariable((Key(path) + "." + std::to_string(index + i)).c_str(), values[i], 0);
    return true;
}

bool FakeView::GetDisplayInfo(const char* path, DisplayInfo* out)
{
    // An unknown path gets default information without an entry being added, since an entry would
    // make GetVariable take the path for a display object.
    const std::string key = Key(path);
    *out = mDisplay.contains(key) ? mDisplay[key] : DisplayInfo{};
    return true;
}

bool FakeView::SetDisplayInfo(const char* path, const DisplayInfo& info)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%g %g %g %g %g %g %d %u", info.x, info.y, info.rotation, info.xScale,
                  info.yScale, info.alpha, info.visible ? 1 : 0, info.mask);
    mKit.Record(Line("DisplayInfo", mName, Key(path) + " " + text));
    mDisplay[Key(path)] = info;
    return true;
}

bool FakeView::GotoFrame(const char* path, std::uint32_t frame, bool play)
{
    mKit.Record(Line(play ? "GotoAndPlay" : "GotoAndStop", mName, Key(path) + " " + std::to_string(frame)));
    // Frames count from 1. A frame out of range is recorded but changes neither the frame nor the
    // playing state. The path does not choose a clip: the whole view moves.
    if (frame < 1 || frame > mFrames)
        return false;
    mFrame = frame;
    mPlaying = play;
    return true;
}

// No labels are kept, so the jump is only recorded; the frame and the playing state stay as they
// were.
bool FakeView::GotoLabel(const char* path, const char* label, bool play)
{
    mKit.Record(Line(play ? "GotoAndPlay" : "GotoAndStop", mName, Key(path) + " " + label));
    return true;
}

// Nothing is cached: each call for the same url makes a new definition. It has one frame unless
// SetFrameCount gave another number for that url.
std::shared_ptr<MovieDef> FakeKit::CreateMovie(const char* url, std::uint32_t)
{
    if (mMissing.contains(url)) {
        Record(std::string("Missing ") + url);
        if (mpLog)
            mpLog->LogMessage(("Error: GFxLoader failed to open '" + std::string(url) + "'\n").c_str());
        return nullptr;
    }
    Record(std::string("Load ") + url);
    const auto frames = mFrameCounts.find(url);
    auto def = std::make_shared<FakeMovieDef>(*this, url, frames == mFrameCounts.end() ? 1 : frames->second);
    mDefs.push_back(def.get());
    return def;
}

bool FakeKit::CallOut(const char* movieName, const char* method, const std::vector<Value>& arguments, Value* answer)
{
    for (FakeView* view : mViews)
        if (view->GetName() == movieName) {
            // Cleared first, so that a handler that sets no answer does not pass on the one from
            // an earlier call.
            view->SetExternalInterfaceReturnValue(Value());
            if (mpExternal)
                mpExternal->Callback(*view, method, arguments.data(), static_cast<std::uint32_t>(arguments.size()));
            if (answer)
                *answer = view->GetReturnValue();
            // Only the first view of that name is called. Returning at once also keeps the loop
            // from going on over a list the callback may have changed.
            return true;
        }
    return false;
}

bool FakeKit::WasCalled(const std::string& line) const
{
    return std::find(mCalls.begin(), mCalls.end(), line) != mCalls.end();
}

// A prefix of Display also counts the DisplayInfo lines; a space after the verb tells them apart.
std::size_t FakeKit::CountCalls(const std::string& prefix) const
{
    return static_cast<std::size_t>(std::count_if(mCalls.begin(), mCalls.end(),
                                                  [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

} // namespace hxUiKit
