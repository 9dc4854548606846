#pragma once

#include <cstdint>

namespace hxFlashUI {

// Viewport width and height, content width and height, and the kit's alignment (5 is top-left).
struct FUIMovieRect {
    std::int32_t viewportWidth = 1280;
    std::int32_t viewportHeight = 720;
    std::int32_t contentWidth = 1280;
    std::int32_t contentHeight = 720;
    std::int32_t alignment = 5;
};

} // namespace hxFlashUI
