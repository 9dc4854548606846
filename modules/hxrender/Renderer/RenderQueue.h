#pragma once

#include "hxcore/maths/Matrix44.h"

#include <cstdint>
#include <map>
#include <vector>

class Viewport;
namespace hxRender {
class Fragment;
}

struct RenderQueueEntry {
    hxRender::Fragment* fragment;
    Matrix44 world;
};

// A viewport's fragments for one frame, kept in draw order by a key of draw tag and distance.
class RenderQueue {
public:
    using SortedTree = std::multimap<std::uint32_t, RenderQueueEntry*>;

    RenderQueue(Viewport* viewport, std::uint32_t capacity);

    // Null when the frame already holds capacity fragments: further ones are dropped.
    SortedTree::iterator* Insert(hxRender::Fragment* fragment, const Matrix44& world);
    std::uint32_t MakeSortKey(const hxRender::Fragment* fragment, const Matrix44& world) const;
    void Clear();

    const RenderQueueEntry* GetEntries() const { return mEntries.data(); }
    std::uint32_t GetCount() const { return mCount; }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(mEntries.size()); }
    const SortedTree& GetSortedTree() const { return mTree; }

private:
    Viewport* mViewport;
    SortedTree mTree;
    std::vector<RenderQueueEntry> mEntries;
    std::vector<SortedTree::iterator> mPositions;
    std::uint32_t mCount = 0;
};
