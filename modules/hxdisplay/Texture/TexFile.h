#pragma once

#include "platform/gpu/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One DDS image as the graphics layer takes it: every level of every face, top row first.
struct DdsImage {
    hxGpu::TextureKind kind = hxGpu::TextureKind::Plane;
    hxGpu::Format format = hxGpu::Format::A8R8G8B8;
    int width = 0;
    int height = 0;
    int levels = 0;
    // Per face then per level: where the level starts in the data and how many bytes it holds.
    struct Level {
        const std::uint8_t* data;
        std::size_t size;
    };
    std::vector<Level> faces; // faces x levels entries

    const Level& At(int face, int level) const { return faces[static_cast<std::size_t>(face * levels + level)]; }
};

// Reads a DDS image; false with the reason in *error when it is not one the engine can use.
bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& out, std::string* error);

enum TextureType : std::uint8_t { eTextureType_Texture = 0, eTextureType_Cube = 1, eTextureType_Animated = 3 };

// A whole .tex file: one image, or a flip-book of images and frames. Images point into the file's bytes.
struct TexFile {
    struct Frame {
        float duration;
        std::uint32_t texture;
    };
    std::uint8_t type = eTextureType_Texture;
    std::uint32_t animationHeader = 0;
    std::vector<Frame> frames;
    std::vector<DdsImage> images; // one for 2D and cube files; a kind other than 2D or cube stays empty
    std::vector<bool> present;
};

constexpr std::uint8_t kTexVersion = 104;
constexpr std::uint8_t kTexPlatform = 1;
constexpr std::size_t kTexHeaderSize = 20;

// Checks every size, count and offset against the bytes given.
bool ParseTex(const std::uint8_t* data, std::size_t size, TexFile& out, std::string* error);
