#pragma once

#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/LuaKit.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hxTest {

// The Lua kit with its handlers played by the test: movies served from memory, images made on
// request, call-outs, log lines and drawing recorded.
class KitHarness : public hxUiKit::FileOpener,
                   public hxUiKit::ImageLoader,
                   public hxUiKit::ImageCreator,
                   public hxUiKit::ExternalInterface,
                   public hxUiKit::Log,
                   public hxUiKit::Canvas {
public:
    KitHarness()
    {
        kit.SetFileOpener(this);
        kit.SetImageLoader(this);
        kit.SetImageCreator(this);
        kit.SetExternalInterface(this);
        kit.SetLog(this);
        kit.SetCanvas(this);
        // The clock stands still unless a test moves it, so the other limits decide on any machine.
        kit.SetClock([] { return 0.0; });
    }

    void AddMovie(const std::string& url, const std::string& source)
    {
        hxUiKit::MovieData data;
        data.source = source;
        files[url] = data.Write();
    }
    std::shared_ptr<hxUiKit::MovieDef> Load(const std::string& source)
    {
        AddMovie("test.ffx", source);
        return kit.CreateMovie("test.ffx", 0);
    }
    std::unique_ptr<hxUiKit::View> Start(const std::string& source)
    {
        def = Load(source);
        return def ? def->CreateView(true) : nullptr;
    }
    bool Logged(const std::string& fragment) const { return log.find(fragment) != std::string::npos; }

    // FileOpener
    std::unique_ptr<hxUiKit::File> OpenFile(const char* url, std::int32_t, std::int32_t) override;
    // ImageLoader, ImageCreator: a new imageSide x imageSide image for any url.
    std::unique_ptr<hxUiKit::ImageInfo> LoadImage(const char* url) override { return Image("load", url, 0, 0); }
    std::unique_ptr<hxUiKit::ImageInfo> CreateImage(std::int32_t kind, const char* url, std::int32_t w,
                                                    std::int32_t h) override
    {
        return kind == 2 ? Image("create", url, w, h) : nullptr;
    }
    // ExternalInterface: recorded, answered by the answers table.
    void Callback(hxUiKit::View& view, const char* method, const hxUiKit::Value* arguments,
                  std::uint32_t count) override
    {
        calls.push_back({method, std::vector<hxUiKit::Value>(arguments, arguments + count)});
        if (onCall)
            onCall(method);
        const auto answer = answers.find(method);
        if (answer != answers.end())
            view.SetExternalInterfaceReturnValue(answer->second);
    }
    void LogMessage(const char* text) override { log += text; }
    // Canvas: one line per quad.
    void DrawRect(const hxUiKit::Transform& t, float w, float h, std::uint32_t rgba) override
    {
        Draw("rect", t, w, h, rgba);
    }
    void DrawImage(const hxUiKit::Transform& t, float w, float h, const hxUiKit::ImageInfo&, float alpha) override
    {
        Draw("image", t, w, h, static_cast<std::uint32_t>(alpha * 255.0f + 0.5f));
    }
    void DrawText(const hxUiKit::Transform& t, const char* font, const char* text, std::uint32_t rgba) override
    {
        Draw(std::string("text ") + font + " " + text, t, 0, 0, rgba);
    }
    bool MeasureText(const char*, const char* text, float* w, float* h) override
    {
        *w = 8.0f * static_cast<float>(std::strlen(text));
        *h = 16.0f;
        return true;
    }

    struct Call {
        std::string method;
        std::vector<hxUiKit::Value> arguments;
    };

    hxUiKit::LuaKit kit;
    std::shared_ptr<hxUiKit::MovieDef> def;
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> images; // "load url" or "create url w h"
    std::int32_t imageSide = 2;
    std::vector<Call> calls;
    std::map<std::string, hxUiKit::Value> answers;
    std::function<void(const std::string& method)> onCall; // the host's own work for a call-out
    std::vector<std::string> drawn;
    std::string log;

private:
    std::unique_ptr<hxUiKit::ImageInfo> Image(const char* how, const char* url, std::int32_t w, std::int32_t h);
    void Draw(const std::string& what, const hxUiKit::Transform& t, float w, float h, std::uint32_t rgba);
};

} // namespace hxTest
