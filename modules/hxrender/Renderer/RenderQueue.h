#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

class Camera;
class Viewport;
namespace hxRender {
class Fragment;
}

struct RenderQueueEntry {
    hxRender::Fragment* fragment;
    Matrix44 world;
};

// One queued fragment's place in draw order: its key, its entry's index and, so that a walk over the
// order reads the fragment without going through its entry, the fragment.
struct RenderQueueKey {
    std::uint32_t key;
    std::uint32_t index;
    hxRender::Fragment* fragment;
};

// A viewport's fragments for one frame, drawn in the order of a key of draw tag and distance. Entries and
// keys live in arrays sized once; the keys are sorted once when the order is first asked for after a change,
// into arrays of their own, so the queued keys keep insertion order.
class RenderQueue {
public:
    RenderQueue(Viewport* viewport, std::uint32_t capacity);
    // The sorted order points into the queue's own arrays.
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Null when the frame already holds capacity fragments: further ones are dropped.
    const RenderQueueEntry* Insert(hxRender::Fragment* fragment, const Matrix44& world);
    std::uint32_t MakeSortKey(const hxRender::Fragment* fragment, const Matrix44& world) const;
    void Clear();

    const RenderQueueEntry* GetEntries() const { return mEntries.data(); }
    std::uint32_t GetCount() const { return mCount; }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(mEntries.size()); }
    // The queued fragments in draw order; equal keys keep the order they were queued in.
    std::span<const RenderQueueKey> GetSorted() const;
    const RenderQueueEntry& GetEntry(const RenderQueueKey& key) const { return mEntries[key.index]; }
    // The queued fragments' keys in insertion order: a walk over the fragments reads 16 bytes a fragment
    // here, not a whole entry.
    std::span<const RenderQueueKey> GetQueued() const { return {mKeys.data(), mCount}; }
    // Starts loading the fragment a walk over keys reads a few keys after at: the walks reach fragments
    // through pointers, and the sorted order scatters them over memory.
    static void PrefetchFragment(std::span<const RenderQueueKey> keys, std::size_t at)
    {
        if (at + kPrefetchAhead < keys.size())
            __builtin_prefetch(keys[at + kPrefetchAhead].fragment);
    }
    // The same for a walk over the sorted keys, which also reads the entry.
    void Prefetch(std::span<const RenderQueueKey> sorted, std::size_t at) const
    {
        PrefetchFragment(sorted, at);
        if (at + kPrefetchAhead < sorted.size()) {
            // An entry is longer than a cache line: its world matrix ends in the next one.
            const char* entry = reinterpret_cast<const char*>(&mEntries[sorted[at + kPrefetchAhead].index]);
            __builtin_prefetch(entry);
            __builtin_prefetch(entry + sizeof(RenderQueueEntry) - 1);
        }
    }

private:
    static constexpr std::size_t kPrefetchAhead = 8;

    // The camera's position, from the inverse of its view matrix, taken again only when the view changes.
    const Vector3& EyePosition(Camera& camera) const;

    Viewport* mViewport;
    std::vector<RenderQueueEntry> mEntries;
    std::vector<RenderQueueKey> mKeys;
    mutable std::vector<RenderQueueKey> mSortBuffers[2]; // the sorting passes go from one to the other
    mutable const RenderQueueKey* mSortedKeys = nullptr;
    std::uint32_t mCount = 0;
    mutable bool mSorted = true;
    mutable Matrix44 mEyeView;
    mutable Vector3 mEye;
    mutable bool mEyeKnown = false;
};
