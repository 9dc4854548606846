#pragma once

#include "platform/uikit/kit/Kit.h"
#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/Sandbox.h"

#include <map>

namespace hxUiKit {

// What a Lua view needs of its kit: the handlers installed when the definition was loaded.
struct LuaHandlers {
    Log* log = nullptr;
    ExternalInterface* externalInterface = nullptr;
    Canvas* canvas = nullptr;
    AudioState audio;
    Sandbox::Clock clock; // times the scripts' calls
};

// A loaded movie: its own copy of the source, sounds and imported images, and the stage the probe
// found.
class LuaMovieDef final : public MovieDef, public std::enable_shared_from_this<LuaMovieDef> {
public:
    LuaMovieDef(std::string url, MovieData data, const LuaHandlers& handlers);

    float GetWidth() const override { return static_cast<float>(mWidth); }
    float GetHeight() const override { return static_cast<float>(mHeight); }
    std::uint32_t GetFrameCount() const override { return mFrames; }
    std::unique_ptr<View> CreateView(bool initFirstFrame) override;

    const std::string& GetUrl() const { return mUrl; }
    const MovieData& GetData() const { return mData; }
    const LuaHandlers& GetHandlers() const { return mHandlers; }
    // Null for an import that did not resolve.
    const ImageInfo* FindImage(const std::string& url) const;
    // Null for a name the movie does not carry.
    SoundData* FindSound(const std::string& name) const;
    void AddImage(const std::string& url, std::unique_ptr<ImageInfo> image) { mImages[url] = std::move(image); }
    void SetStage(std::uint32_t width, std::uint32_t height, std::uint32_t frames)
    {
        mWidth = width;
        mHeight = height;
        mFrames = frames;
    }

private:
    std::string mUrl;
    MovieData mData;
    LuaHandlers mHandlers;
    std::map<std::string, std::unique_ptr<ImageInfo>> mImages;
    std::map<std::string, Ref<SoundData>> mSounds; // the data's sounds, handed to the renderer
    std::uint32_t mWidth = 1280, mHeight = 720, mFrames = 1;
};

} // namespace hxUiKit
