/*
 * Loads a Lua movie from a file into a shared definition from which views are created. CreateMovie
 * reads and parses the bytes, then runs the script once in a throwaway probe view to learn the
 * stage size, the frame count and the images it imports. The images are resolved last and stored
 * in the definition, where views find them by name. A failure to open, read, parse or run, or too
 * many image bytes, is logged and gives null, while a missing image only costs a warning.
 */
#include "platform/uikit/lua/LuaKit.h"

#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/lua/LuaView.h"

#include <set>

namespace hxUiKit {

namespace {

// A movie of exactly this many bytes, 67108864, is still accepted.
constexpr std::int32_t kMaxMovieSize = 64 << 20;
constexpr std::size_t kMaxImageBytes = 64u << 20; // the decoded pixels one movie may hold

} // namespace

LuaMovieDef::LuaMovieDef(std::string url, MovieData data, const LuaHandlers& handlers)
    : mUrl(std::move(url)), mData(std::move(data)), mHandlers(handlers)
{
    // The sounds move into shared data the renderer may keep while a channel plays; a sound stored
    // as a file carries the file's name.
    for (MovieSound& sound : mData.sounds) {
        auto shared = Ref<SoundData>::Adopt(new SoundData);
        shared->format = sound.format;
        shared->rate = sound.rate;
        shared->startSample = sound.startSample;
        if (sound.format & SoundData::eFile)
            shared->fileName.assign(sound.bytes.begin(), sound.bytes.end());
        else
            shared->bytes = std::move(sound.bytes);
        // Assignment through the map means that when two sounds share a name, the later one
        // replaces the earlier.
        mSounds[sound.name] = std::move(shared);
    }
    // The byte buffers may have been moved out above, so the emptied entries must not stay
    // readable through GetData.
    mData.sounds.clear();
}

SoundData* LuaMovieDef::FindSound(const std::string& name) const
{
    const auto found = mSounds.find(name);
    return found == mSounds.end() ? nullptr : found->second.Get();
}

const ImageInfo* LuaMovieDef::FindImage(const std::string& url) const
{
    const auto found = mImages.find(url);
    return found == mImages.end() ? nullptr : found->second.get();
}

std::unique_ptr<View> LuaMovieDef::CreateView(bool initFirstFrame)
{
    // shared_from_this needs the definition to be owned by a shared_ptr already, as CreateMovie
    // arranges with make_shared.
    auto view = std::make_unique<LuaView>(shared_from_this(), nullptr);
    view->Start(initFirstFrame);
    return view;
}

std::shared_ptr<MovieDef> LuaKit::CreateMovie(const char* url, std::uint32_t)
{
    if (!url)
        return nullptr;
    // Without an opener the file stays null and takes the same logged failure path as a file that
    // does not open.
    std::unique_ptr<File> file = mpOpener ? mpOpener->OpenFile(url, 0x21, 0666) : nullptr;
    if (!file || !file->IsValid() || file->GetErrorCode() != 0) {
        PrintTo(mHandlers.log, "Error: GFxLoader failed to open '%s'\n", url);
        return nullptr;
    }
    const std::int32_t length = file->GetLength();
    // The length is checked before the cast to size_t, where a negative value would turn into a
    // huge allocation.
    if (length < 0 || length > kMaxMovieSize) {
        PrintTo(mHandlers.log, "Error: movie '%s' has a bad length %d\n", url, length);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const std::int32_t read = length > 0 ? file->Read(bytes.data(), length) : 0;
    MovieData data;
    std::string error;
    if (read != length || !data.Parse(bytes.data(), bytes.size(), error)) {
        PrintTo(mHandlers.log, "Error: movie '%s' refused: %s\n", url, read != length ? "short read" : error.c_str());
        return nullptr;
    }
    auto def = std::make_shared<LuaMovieDef>(url, std::move(data), mHandlers);
    LuaView::Imports imports;
    // The probe gets the import list to fill, and that list must outlive it, so it is declared
    // first. Start has to succeed before the stage, the root or the imports are read.
    LuaView probe(def, &imports);
    if (!probe.Start(false)) {
        PrintTo(mHandlers.log, "Error: movie '%s' refused: its script fails\n", url);
        return nullptr;
    }
    def->SetStage(probe.GetStageWidth(), probe.GetStageHeight(), probe.GetRoot().totalFrames);
    // An import named twice resolves once; an image the handlers hand out under several names counts
    // once against the movie's pixels.
    std::set<std::string> resolved;
    std::set<const Image*> counted;
    std::size_t imageBytes = 0;
    for (const auto& [importUrl, size] : imports.list) {
        if (!resolved.insert(importUrl).second)
            continue;
        std::unique_ptr<ImageInfo> image;
        // An import goes to the creator only when both sizes are positive and a creator is
        // installed; a sized import without a creator falls through to the loader.
        if (size.first > 0 && size.second > 0 && mpImageCreator)
            image = mpImageCreator->CreateImage(2, importUrl.c_str(), size.first, size.second);
        else if (mpImageLoader)
            image = mpImageLoader->LoadImage(importUrl.c_str());
        if (!image || !image->image) {
            PrintTo(mHandlers.log, "Warning: movie '%s' draws without the image '%s'\n", url, importUrl.c_str());
            continue;
        }
        // Two names sharing one 16 MiB image add 16 MiB, not 32. The limit is tested after each
        // image, so loading stops at the first one that goes past it; exactly 64 MiB still passes.
        if (counted.insert(image->image.get()).second)
            imageBytes += image->image->rgba.size();
        if (imageBytes > kMaxImageBytes) {
            PrintTo(mHandlers.log, "ERROR!  Movie '%s' refused: its images take more than %zu MiB\n", url,
                    kMaxImageBytes >> 20);
            return nullptr;
        }
        def->AddImage(importUrl, std::move(image));
    }
    return def;
}

} // namespace hxUiKit
