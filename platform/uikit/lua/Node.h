#pragma once

#include "platform/uikit/kit/Kit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hxUiKit {

// One display object of a Lua movie: the root clip, a clip, a rectangle, an image or a text field.
// Its Lua table is the script's handle; properties live here.
struct Node {
    enum class Kind { Clip, Rect, Image, Text };

    Kind kind = Kind::Clip;
    std::string name;
    Node* parent = nullptr;
    std::vector<Node*> children; // creation order, drawn over their parent
    int tableRef = 0;            // registry reference of the Lua table
    std::size_t held = 0;        // bytes counted against the movie's memory (LuaView::Hold)

    double x = 0.0, y = 0.0, rotation = 0.0, xScale = 100.0, yScale = 100.0, alpha = 100.0;
    bool visible = true;
    float width = 0.0f, height = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu; // RGBA
    std::string text, font;
    const ImageInfo* image = nullptr;

    // Timeline of a clip; frames count from 1.
    std::uint32_t currentFrame = 1, totalFrames = 1;
    bool playing = true;
    bool enteredFrame = false;
    std::map<std::string, std::uint32_t> labels;
    std::map<std::uint32_t, int> frameActions; // frame -> registry reference of the function

    // A text field's font, "syntax16.bmf" unless the script names one.
    const char* GetFont() const { return font.empty() ? "syntax16.bmf" : font.c_str(); }
    std::string GetPath() const { return parent ? parent->GetPath() + "." + name : "_root"; }
    Transform GetLocalTransform() const;
};

} // namespace hxUiKit
