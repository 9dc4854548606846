/*
 * Supplies the file, image and drawing side of the test host. Movies come from the files map,
 * images are made on the spot, and each image request or drawn quad is turned into a line of text
 * that tests compare literally. A change to either format string therefore changes what the tests
 * must expect.
 */
#include "KitHarness.h"

#include "platform/uikit/kit/KitSupport.h"

#include <algorithm>
#include <cstdio>

namespace hxTest {

std::unique_ptr<hxUiKit::File> KitHarness::OpenFile(const char* url, std::int32_t, std::int32_t)
{
    const auto found = files.find(url);
    return found == files.end() ? nullptr
                                : std::make_unique<hxUiKit::MemoryFile>(found->second.data(), found->second.size());
}

std::unique_ptr<hxUiKit::ImageInfo> KitHarness::Image(const char* how, const char* url, std::int32_t w, std::int32_t h)
{
    char line[300];
    // A width of 0 marks a plain load and picks the shorter format, where the two unused arguments
    // are ignored.
    std::snprintf(line, sizeof(line), w ? "%s %s %d %d" : "%s %s", how, url, w, h);
    images.push_back(line);
    auto info = std::make_unique<hxUiKit::ImageInfo>();
    auto image = std::make_shared<hxUiKit::Image>();
    // The pixels are always imageSide square, whatever size was asked for. Only the info's width
    // and height below follow the request.
    image->width = image->height = imageSide;
    image->rgba.assign(static_cast<std::size_t>(imageSide) * static_cast<std::size_t>(imageSide) * 4, 255);
    info->image = image;
    info->width = w ? w : imageSide;
    info->height = h ? h : imageSide;
    return info;
}

void KitHarness::Draw(const std::string& what, const hxUiKit::Transform& t, float w, float h, std::uint32_t rgba)
{
    char line[400];
    // %g drops trailing zeros, so whole positions read as "120" and not "120.000000". Only the
    // scale and offset of the transform are recorded.
    std::snprintf(line, sizeof(line), "%s at %g,%g scale %g,%g size %gx%g colour %08X", what.c_str(),
                  static_cast<double>(t.tx), static_cast<double>(t.ty), static_cast<double>(t.a),
                  static_cast<double>(t.d), static_cast<double>(w), static_cast<double>(h), rgba);
    drawn.push_back(line);
}

} // namespace hxTest
