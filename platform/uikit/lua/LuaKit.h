#pragma once

#include "platform/uikit/kit/Kit.h"
#include "platform/uikit/lua/LuaMovieDef.h"

namespace hxUiKit {

// The kit that plays Lua movies. Loading opens the movie through the file opener, reads its movie
// data, runs its top level in a probe for the stage and the imports, and resolves each import once
// then: a sized one through the image creator (kind 2), others through the image loader. A movie
// whose images take more than 64 MiB is refused.
class LuaKit final : public Kit {
public:
    void SetLog(Log* log) override { mHandlers.log = log; }
    void SetExternalInterface(ExternalInterface* handler) override { mHandlers.externalInterface = handler; }
    void SetFileOpener(FileOpener* opener) override { mpOpener = opener; }
    void SetImageCreator(ImageCreator* creator) override { mpImageCreator = creator; }
    void SetImageLoader(ImageLoader* loader) override { mpImageLoader = loader; }
    void SetCanvas(Canvas* canvas) override { mHandlers.canvas = canvas; }
    void SetAudioState(const AudioState& state) override { mHandlers.audio = state; }
    std::shared_ptr<MovieDef> CreateMovie(const char* url, std::uint32_t flags) override;
    // The clock that times the scripts of movies loaded afterwards; the monotonic clock by default.
    void SetClock(Sandbox::Clock clock) { mHandlers.clock = std::move(clock); }

private:
    LuaHandlers mHandlers;
    FileOpener* mpOpener = nullptr;
    ImageCreator* mpImageCreator = nullptr;
    ImageLoader* mpImageLoader = nullptr;
};

} // namespace hxUiKit
