/*
 * Works out where each drawn page puts its rows and scroll markers, without drawing anything.
 * LayOutPages starts at the menu's current page and walks up through its parents, and LayOut turns
 * each drawable page into positions from its scale, scroll state and place. Nothing is kept
 * between frames.
 */
#include "hxgame/DebugMenu/VarDirectoryLayout.h"

#include "hxgame/DebugMenu/VarDirectory.h"

namespace hxGame {

namespace {

constexpr int kMaxAncestors = 4;
constexpr uint32_t kScrollingItems = 15; // pages this long show scroll markers
// Half the panel width, as the 15 below is half the panel height. Rows are placed by their centre,
// so an unscaled page's position is the lower left corner of its top slot.
constexpr float kRowOffsetX = 145.0f;
constexpr float kFirstRowY = 15.0f;
// Leaves a gap of 6 between panels that are 30 high.
constexpr float kRowPitch = 36.0f;
constexpr float kPanelWidth = 290.0f;
constexpr float kPanelHeight = 30.0f;

bool Drawable(const VarDirectoryPage* page) { return page != nullptr && page->IsShown() && page->IsVisible(); }

VarDirectoryLayout LayOut(const VarDirectory& menu, const VarDirectoryPage& page)
{
    VarDirectoryLayout layout;
    layout.page = &page;
    float pageScaleX = 1.0f, pageScaleY = 1.0f;
    page.GetScale(pageScaleX, pageScaleY);
    layout.scaleX = menu.GetScaleX() * pageScaleX;
    layout.scaleY = menu.GetScaleY() * pageScaleY;
    layout.width = kPanelWidth * layout.scaleX;
    layout.height = kPanelHeight * layout.scaleY;
    layout.fade = page.GetFade();

    const float* position = page.GetPosition();
    // Places use the menu's scale alone, while the panel size above also has the page's own. Rows
    // of an opening page thus grow in place and do not drift.
    const float x = position[0] + kRowOffsetX * menu.GetScaleX();
    const float top = position[1] + kFirstRowY * menu.GetScaleY();
    const float pitch = kRowPitch * menu.GetScaleY();
    const size_t count = page.GetChildCount();
    const uint32_t first = page.GetFirstVisible();
    const bool scrolls = count >= kScrollingItems;
    layout.markerAbove = scrolls && first > 0;

    // The marker above takes the top slot and moves the rows down by one. At scale 1 and position
    // 0, with 20 items, first 3 and 10 visible rows, items 3 to 12 run from y = -21 down to -345,
    // and the marker below goes to -381.
    float y = layout.markerAbove ? top - pitch : top;
    for (size_t i = first; i < count && layout.rows.size() < page.GetVisibleRows(); ++i, y -= pitch)
        layout.rows.push_back({page.GetChild(i), Vector3(x, y, position[2])});
    layout.markerBelow = scrolls && first + layout.rows.size() < count;
    layout.below = Vector3(x, y, position[2]);
    layout.above = Vector3(x, top, position[2]);
    return layout;
}

} // namespace

std::vector<VarDirectoryLayout> LayOutPages(const VarDirectory& menu)
{
    std::vector<VarDirectoryLayout> pages;
    const VarDirectoryPage* current = menu.GetCurrent();
    if (!Drawable(current))
        return pages;
    pages.push_back(LayOut(menu, *current));
    int ancestors = 0;
    for (const VarDirectoryItem* item = current->GetParent(); item != nullptr && ancestors < kMaxAncestors;
         item = item->GetParent()) {
        const auto* page = static_cast<const VarDirectoryPage*>(item);
        // A hidden ancestor is passed over without using up one of the four places, and the walk
        // goes on to its parent.
        if (!Drawable(page))
            continue;
        pages.push_back(LayOut(menu, *page));
        ++ancestors;
    }
    return pages;
}

} // namespace hxGame
