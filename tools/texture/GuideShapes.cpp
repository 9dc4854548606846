/*
 * Turns lines of text into shape descriptions and draws a description as an RGBA image.
 * ReadGuideShapes splits each line and hands it to Read, which throws std::invalid_argument on a
 * fault; ReadSourceText catches that and adds the line number. Drawing is a separate step that
 * tests the centre of each pixel with Inside, so a pixel is either the full colour or transparent,
 * and edges are not smoothed.
 */
#include "tools/texture/GuideShapes.h"

#include "tools/support/SourceLine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace hxTools {
namespace {

const std::map<std::string, GuideShape::Kind> kKinds = {{"disc", GuideShape::Kind::Disc},
                                                        {"ring", GuideShape::Kind::Ring},
                                                        {"frame", GuideShape::Kind::Frame},
                                                        {"capsule", GuideShape::Kind::Capsule}};

// Both limits are inclusive. Empty text yields no items and fails here, since each caller asks for
// at least one number.
std::vector<float> Numbers(const std::string& text, std::size_t least, std::size_t most)
{
    std::vector<float> values = ParseNumbers(text);
    if (values.size() < least || values.size() > most)
        throw std::invalid_argument("wrong count of numbers in " + text);
    return values;
}

// Each known option is taken out of line.options as it is read, so whatever remains at the end is
// unknown. A new option must be extracted before that last check.
GuideShape Read(SourceLine& line)
{
    if (line.plain.size() != 1 || !kKinds.contains(line.plain[0]))
        throw std::invalid_argument("expected a file and one of disc, ring, frame, capsule");
    GuideShape shape;
    shape.file = line.keyword;
    shape.kind = kKinds.at(line.plain[0]);
    const auto size = line.options.extract("size");
    if (!size)
        throw std::invalid_argument("size missing");
    const std::vector<float> wh = Numbers(size.mapped(), 1, 2);
    // Fractions are refused too, under the same message, so the casts to int below are exact.
    for (float v : wh)
        if (!(v >= 1.0f && v <= 1024.0f) || v != std::floor(v))
            throw std::invalid_argument("size outside 1 to 1024");
    shape.width = static_cast<int>(wh[0]);
    // One number makes a square: size=64 is 64 x 64, size=64,32 is 64 x 32.
    shape.height = static_cast<int>(wh.size() > 1 ? wh[1] : wh[0]);
    if (const auto inner = line.options.extract("inner")) {
        shape.inner = Numbers(inner.mapped(), 1, 1)[0];
        if (!(shape.inner >= 0.0f && shape.inner <= 1.0f))
            throw std::invalid_argument("inner outside 0 to 1");
    }
    if (const auto colour = line.options.extract("colour")) {
        const std::vector<float> c = Numbers(colour.mapped(), 4, 4);
        for (int i = 0; i < 4; ++i) {
            if (!(c[i] >= 0.0f && c[i] <= 255.0f))
                throw std::invalid_argument("colour outside 0 to 255");
            // The cast drops a fraction: 127.9 becomes 127.
            shape.colour[i] = static_cast<std::uint8_t>(c[i]);
        }
    }
    if (!line.options.empty())
        throw std::invalid_argument("unknown option " + line.options.begin()->first);
    return shape;
}

// Whether the point (x, y), in units where the shape spans -1..1 on each axis, is inside it.
bool Inside(const GuideShape& shape, float x, float y)
{
    switch (shape.kind) {
    case GuideShape::Kind::Disc: return x * x + y * y <= 1.0f;
    case GuideShape::Kind::Ring: {
        const float r = std::sqrt(x * x + y * y);
        return r <= 1.0f && r >= shape.inner;
    }
    // The border scales with each side: with inner 0.8, a 64 x 32 frame is 6 pixels thick at the
    // left and right but 3 at the top and bottom.
    case GuideShape::Kind::Frame: return std::max(std::abs(x), std::abs(y)) >= shape.inner;
    case GuideShape::Kind::Capsule: {
        // Half circles at the ends of the longer side, in pixels so the ends stay round.
        const float w = 0.5f * static_cast<float>(shape.width);
        const float h = 0.5f * static_cast<float>(shape.height);
        const float radius = std::min(w, h);
        // px and py are the distances past the straight middle part, 0 within it. For 64 x 32, w
        // is 32 and radius 16, so px counts from 16 pixels off the centre and py from 0. A point
        // 28 across and 12 down gives 12 and 12, and 288 is over 256, so it is outside.
        const float px = std::max(std::abs(x * w) - (w - radius), 0.0f);
        const float py = std::max(std::abs(y * h) - (h - radius), 0.0f);
        return px * px + py * py <= radius * radius;
    }
    }
    return false;
}

} // namespace

bool ReadGuideShapes(const std::string& text, std::vector<GuideShape>& out, std::string& error)
{
    out.clear();
    const auto readLine = [&](const std::string& source) {
        SourceLine line;
        if (SplitSourceLine(source, line))
            out.push_back(Read(line));
    };
    if (ReadSourceText(
            text, readLine, [] {}, error))
        return true;
    // Drops the shapes read before the bad line, so a failure leaves no partial list.
    out.clear();
    return false;
}

RgbaImage DrawGuideShape(const GuideShape& shape)
{
    RgbaImage image;
    image.width = shape.width;
    image.height = shape.height;
    image.pixels.assign(static_cast<std::size_t>(shape.width) * shape.height * 4, 0);
    for (int row = 0; row < shape.height; ++row) {
        for (int column = 0; column < shape.width; ++column) {
            // Takes the pixel's centre, which keeps the shape symmetric: at width 64, column 0
            // gives -0.984 and column 63 gives 0.984.
            const float x = (2.0f * static_cast<float>(column) + 1.0f) / static_cast<float>(shape.width) - 1.0f;
            const float y = (2.0f * static_cast<float>(row) + 1.0f) / static_cast<float>(shape.height) - 1.0f;
            if (!Inside(shape, x, y))
                continue;
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(row) * shape.width + column) * 4];
            std::copy(std::begin(shape.colour), std::end(shape.colour), pixel);
        }
    }
    return image;
}

} // namespace hxTools
