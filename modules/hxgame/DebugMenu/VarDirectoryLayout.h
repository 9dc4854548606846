#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>
#include <vector>

namespace hxGame {

class VarDirectory;
class VarDirectoryItem;
class VarDirectoryPage;

// Where one frame draws a page: its visible rows and scroll markers, in screen units (y up).
struct VarDirectoryLayout {
    struct Row {
        const VarDirectoryItem* item;
        Vector3 centre;
    };

    const VarDirectoryPage* page = nullptr;
    float width = 0.0f; // of a row panel: the menu's scale times the page's own
    float height = 0.0f;
    float scaleX = 1.0f; // the menu's scale times the page's own
    float scaleY = 1.0f;
    float fade = 0.0f;
    std::vector<Row> rows;
    bool markerBelow = false; // more items below the rows
    bool markerAbove = false; // scrolled: items above the rows
    Vector3 below;
    Vector3 above;
};

// The pages a frame draws: the current page, then up to four of its ancestors that are shown and
// visible. None when the current page itself is not shown and visible.
std::vector<VarDirectoryLayout> LayOutPages(const VarDirectory& menu);

} // namespace hxGame
