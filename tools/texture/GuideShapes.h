#pragma once

#include "tools/texture/TexWriter.h"

#include <string>
#include <vector>

namespace hxTools {

// A generated flat shape, white or tinted, on a transparent square or rectangle.
struct GuideShape {
    enum class Kind { Disc, Ring, Frame, Capsule };
    std::string file;
    Kind kind = Kind::Disc;
    int width = 64;
    int height = 64;
    float inner = 0.8f; // rings and frames: the hole's share of the size
    std::uint8_t colour[4] = {255, 255, 255, 255};
};

// Reads lines "<file> disc|ring|frame|capsule size=W[,H] [inner=F] [colour=r,g,b,a]" ('#' starts a
// comment); sizes 1 to 1024, inner 0 to 1, colours 0 to 255. False with "line N: reason" otherwise.
bool ReadGuideShapes(const std::string& text, std::vector<GuideShape>& out, std::string& error);

RgbaImage DrawGuideShape(const GuideShape& shape);

} // namespace hxTools
