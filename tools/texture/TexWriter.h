#pragma once

#include "platform/gpu/Types.h"

#include <cstdint>
#include <vector>

namespace hxTools {

// An image to write as DDS: every level of every face (faces outermost), top row first.
struct DdsSource {
    hxGpu::TextureKind kind = hxGpu::TextureKind::Plane;
    hxGpu::Format format = hxGpu::Format::A8R8G8B8;
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> levels; // faces x level count
};

std::vector<std::uint8_t> WriteDds(const DdsSource& image);

// A .tex holding one DDS image; type 0 (2D) or 1 (cube).
std::vector<std::uint8_t> WriteTex(std::uint8_t type, const std::vector<std::uint8_t>& dds);

struct FlipBookFrame {
    float duration;
    std::uint32_t texture;
};
struct FlipBookImage {
    std::uint8_t kind; // 0 2D, 1 cube
    std::vector<std::uint8_t> dds;
};
std::vector<std::uint8_t> WriteAnimatedTex(const std::vector<FlipBookFrame>& frames,
                                           const std::vector<FlipBookImage>& images);

// RGBA8 pixels, rows top first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The image as A8R8G8B8, X8R8G8B8 or L8 levels, with the whole mip chain when asked (box filter).
DdsSource FromRgba(const RgbaImage& image, hxGpu::Format format, bool mips);

} // namespace hxTools
