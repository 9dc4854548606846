#include "KitHarness.h"

#include <algorithm>
#include <cstdio>

namespace hxTest {

namespace {

class BytesFile final : public hxUiKit::File {
public:
    explicit BytesFile(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}
    bool IsValid() const override { return true; }
    std::int32_t GetErrorCode() const override { return 0; }
    std::int32_t GetLength() const override { return static_cast<std::int32_t>(mBytes.size()); }
    std::int32_t Tell() const override { return mPosition; }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        const std::int32_t copied = std::max(0, std::min(count, GetLength() - mPosition));
        std::copy_n(mBytes.begin() + mPosition, copied, static_cast<std::uint8_t*>(buffer));
        mPosition += copied;
        return copied;
    }
    std::int32_t Seek(std::int32_t offset, std::int32_t) override { return mPosition = std::clamp(offset, 0, GetLength()); }

private:
    const std::vector<std::uint8_t>& mBytes;
    std::int32_t mPosition = 0;
};

} // namespace

std::unique_ptr<hxUiKit::File> KitHarness::OpenFile(const char* url, std::int32_t, std::int32_t)
{
    const auto found = files.find(url);
    return found == files.end() ? nullptr : std::make_unique<BytesFile>(found->second);
}

std::unique_ptr<hxUiKit::ImageInfo> KitHarness::Image(const char* how, const char* url, std::int32_t w, std::int32_t h)
{
    char line[300];
    std::snprintf(line, sizeof(line), w ? "%s %s %d %d" : "%s %s", how, url, w, h);
    images.push_back(line);
    auto info = std::make_unique<hxUiKit::ImageInfo>();
    auto image = std::make_shared<hxUiKit::Image>();
    image->width = image->height = 2;
    image->rgba.assign(16, 255);
    info->image = image;
    info->width = w ? w : 2;
    info->height = h ? h : 2;
    return info;
}

void KitHarness::Draw(const std::string& what, const hxUiKit::Transform& t, float w, float h, std::uint32_t rgba)
{
    char line[400];
    std::snprintf(line, sizeof(line), "%s at %g,%g scale %g,%g size %gx%g colour %08X", what.c_str(),
                  static_cast<double>(t.tx), static_cast<double>(t.ty), static_cast<double>(t.a),
                  static_cast<double>(t.d), static_cast<double>(w), static_cast<double>(h), rgba);
    drawn.push_back(line);
}

} // namespace hxTest
