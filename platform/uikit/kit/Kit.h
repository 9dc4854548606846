#pragma once

#include "platform/uikit/kit/Sound.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The movie kit as the Flash layer sees it: a loader with installable handlers, movie definitions and
// the views that play them. Two kits implement it: the Lua kit (LuaKit.h) and the recording fake.
namespace hxUiKit {

// A value crossing between the host and a movie. Objects, arrays and display objects are named by
// their path from the movie's root ("" when they have none).
struct Value {
    enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object, Array, DisplayObject };

    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0.0;
    std::string text; // the string, or the path of an object

    static Value Null() { return {Type::Null, false, 0.0, {}}; }
    static Value Bool(bool b) { return {Type::Boolean, b, 0.0, {}}; }
    static Value Number(double n) { return {Type::Number, false, n, {}}; }
    static Value String(std::string s) { return {Type::String, false, 0.0, std::move(s)}; }
    bool IsObjectLike() const { return type == Type::Object || type == Type::Array || type == Type::DisplayObject; }
};

// Position, rotation (degrees), scale and alpha (percent) and visibility of one display object; the
// mask says which members a setter changes.
struct DisplayInfo {
    enum : std::uint32_t { eX = 1, eY = 2, eRotation = 4, eXScale = 8, eYScale = 16, eAlpha = 32, eVisible = 64 };
    double x = 0.0, y = 0.0, rotation = 0.0, xScale = 100.0, yScale = 100.0, alpha = 100.0;
    bool visible = true;
    std::uint32_t mask = 0;
};

struct InputEvent {
    enum Type : std::uint32_t {
        eNone = 0,
        eMouseMove = 1,
        eMouseDown = 2,
        eMouseUp = 3,
        eMouseWheel = 4,
        eKeyDown = 5,
        eKeyUp = 6,
        eChar = 13
    };
    Type type = eNone;
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    std::uint32_t button = 0, mouseIndex = 0, key = 0, character = 0;
};

enum class ScaleMode { NoScale, ShowAll };

// An image decoded to 8-bit RGBA rows, top row first.
struct Image {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// An image as a movie holds it, with the size the movie draws it at.
struct ImageInfo {
    std::shared_ptr<const Image> image;
    std::int32_t width = 0, height = 0;
};

// A read-only file the file opener hands the loader.
class File {
public:
    virtual ~File() = default;
    virtual bool IsValid() const = 0;
    virtual std::int32_t GetErrorCode() const = 0;
    virtual std::int32_t GetLength() const = 0;
    virtual std::int32_t Tell() const = 0;
    // The bytes copied, 0 at the end.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
};

// The host's handlers; the kit calls them while it loads and plays movies.
class Log {
public:
    virtual ~Log() = default;
    virtual void LogMessage(const char* text) = 0;
};

class View;

class ExternalInterface {
public:
    virtual ~ExternalInterface() = default;
    // Answers through View::SetExternalInterfaceReturnValue.
    virtual void Callback(View& view, const char* method, const Value* arguments, std::uint32_t count) = 0;
};

class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual std::unique_ptr<File> OpenFile(const char* url, std::int32_t flags, std::int32_t mode) = 0;
};

// Kind 2 asks for an image file by url, drawn at the given size.
class ImageCreator {
public:
    virtual ~ImageCreator() = default;
    virtual std::unique_ptr<ImageInfo> CreateImage(std::int32_t kind, const char* url, std::int32_t width,
                                                   std::int32_t height) = 0;
};

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    virtual std::unique_ptr<ImageInfo> LoadImage(const char* url) = 0;
};

// A 2D transform: x' = a x + c y + tx, y' = b x + d y + ty (stage pixels, y down).
struct Transform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    Transform operator*(const Transform& inner) const
    {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
};

// Where views draw: a quad of size w x h under a transform, tinted RGBA (alpha already inherited).
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void DrawRect(const Transform& transform, float w, float h, std::uint32_t rgba) = 0;
    virtual void DrawImage(const Transform& transform, float w, float h, const ImageInfo& image, float alpha) = 0;
    virtual void DrawText(const Transform& transform, const char* font, const char* text, std::uint32_t rgba) = 0;
    // Width and height of the text in the font; false when the font is missing.
    virtual bool MeasureText(const char* font, const char* text, float* w, float* h) = 0;
};

class View {
public:
    virtual ~View() = default;
    virtual void Advance(float seconds, std::uint32_t catchUp) = 0;
    virtual void Display() = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual bool IsPlaying() const = 0;
    virtual std::uint32_t GetCurrentFrame() const = 0; // from 1
    virtual void SetViewport(std::int32_t bufferWidth, std::int32_t bufferHeight, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::int32_t height) = 0;
    virtual void SetScaleMode(ScaleMode mode) = 0;
    virtual void SetAlignment(std::int32_t alignment) = 0;
    virtual void SetBackgroundAlpha(float alpha) = 0;
    // True when the movie took the event.
    virtual bool HandleEvent(const InputEvent& event) = 0;

    virtual bool Invoke(const char* path, const Value* arguments, std::uint32_t count, Value* result) = 0;
    virtual bool GetVariable(const char* path, Value* out) = 0;
    // Set types other than 0 act as 0.
    virtual bool SetVariable(const char* path, const Value& value, std::int32_t setType) = 0;
    virtual bool GetArrayElements(const char* path, std::uint32_t index, Value* out, std::uint32_t count) = 0;
    virtual bool SetArrayElements(const char* path, std::uint32_t index, const Value* values, std::uint32_t count) = 0;
    virtual bool GetDisplayInfo(const char* path, DisplayInfo* out) = 0;
    virtual bool SetDisplayInfo(const char* path, const DisplayInfo& info) = 0;
    // Frame number (from 1) or label; false for an object that is not a clip or an unknown label.
    virtual bool GotoFrame(const char* path, std::uint32_t frame, bool play) = 0;
    virtual bool GotoLabel(const char* path, const char* label, bool play) = 0;
    virtual void SetExternalInterfaceReturnValue(const Value& value) = 0;
};

class MovieDef {
public:
    virtual ~MovieDef() = default;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual std::uint32_t GetFrameCount() const = 0;
    virtual std::unique_ptr<View> CreateView(bool initFirstFrame) = 0;
};

// The loader: handlers are borrowed and must outlive the kit's use of them.
class Kit {
public:
    virtual ~Kit() = default;
    virtual void SetLog(Log* log) = 0;
    virtual void SetExternalInterface(ExternalInterface* handler) = 0;
    virtual void SetFileOpener(FileOpener* opener) = 0;
    virtual void SetImageCreator(ImageCreator* creator) = 0;
    virtual void SetImageLoader(ImageLoader* loader) = 0;
    virtual void SetCanvas(Canvas* canvas) = 0;
    // Movies loaded afterwards play their sounds through the state's renderer, which they keep alive.
    virtual void SetAudioState(const AudioState& state) = 0;
    // Null when the movie cannot be loaded (logged).
    virtual std::shared_ptr<MovieDef> CreateMovie(const char* url, std::uint32_t flags) = 0;
};

} // namespace hxUiKit
