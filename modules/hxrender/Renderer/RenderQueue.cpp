/*
 * Collects a frame's fragments and hands them out in draw order. Insert stores the entry and
 * computes its key at once, so the viewport's camera must already be set for the frame. GetSorted
 * sorts only when something was inserted since the last sort, and Clear empties the queue while
 * keeping its arrays. Those arrays are never resized, which keeps entry pointers valid.
 */
#include "hxrender/Renderer/RenderQueue.h"

#include "hxrender/Camera/Camera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Viewport.h"

#include <cstring>
#include <utility>

RenderQueue::RenderQueue(Viewport* viewport, std::uint32_t capacity)
    : mViewport(viewport),
      mEntries(capacity),
      mKeys(capacity),
      mSortBuffers{std::vector<RenderQueueKey>(capacity), std::vector<RenderQueueKey>(capacity)}
{
}

const RenderQueueEntry* RenderQueue::Insert(hxRender::Fragment* fragment, const Matrix44& world)
{
    if (mCount >= mEntries.size())
        return nullptr;
    // Claims the lines of an entry a few inserts ahead, so that its stores do not wait for them.
    constexpr std::uint32_t kAhead = 4;
    if (mCount + kAhead < mEntries.size()) {
        const char* ahead = reinterpret_cast<const char*>(&mEntries[mCount + kAhead]);
        __builtin_prefetch(ahead, 1);
        __builtin_prefetch(ahead + sizeof(RenderQueueEntry) - 1, 1);
    }
    RenderQueueEntry& entry = mEntries[mCount];
    entry.fragment = fragment;
    entry.world = world;
    mKeys[mCount] = {MakeSortKey(fragment, world), mCount, fragment};
    ++mCount;
    mSorted = false;
    return &entry;
}

const Vector3& RenderQueue::EyePosition(Camera& camera) const
{
    const Matrix44& view = *camera.GetViewMatrix();
    // Compares the matrices byte by byte, so one inverse serves all inserts made under the same
    // view.
    if (!mEyeKnown || std::memcmp(&view, &mEyeView, sizeof(Matrix44)) != 0) {
        mEyeView = view;
        mEye = Matrix44::Inverse(view).GetTranslation();
        mEyeKnown = true;
    }
    return mEye;
}

std::uint32_t RenderQueue::MakeSortKey(const hxRender::Fragment* fragment, const Matrix44& world) const
{
    const Material* m = fragment->GetMaterial();
    std::uint32_t tag = 0;
    // The material's own tag wins; 0 means it has none and the effect's tag is used.
    if (m)
        tag = m->mTechniqueTag ? m->mTechniqueTag : (m->mEffect ? m->mEffect->GetTechniqueTag() : 0);
    // The tag fills bits 28 to 31, the distance 12 to 27, and a bias of up to 255 bits 4 to 11, so
    // tag outranks distance and distance outranks bias.
    std::uint32_t key = tag << 28;
    if (Camera* camera = mViewport ? mViewport->GetCamera() : nullptr) {
        const Vector3& eye = EyePosition(*camera);
        // The bounds centre through the whole world transform, translation included.
        Vector4 p;
        world.TransformPoint(p, fragment->GetBounds()->GetCentre());
        float d = Length(p.GetVector3() - eye);
        const Frustum* frustum = camera->GetFrustum();
        const float n = frustum->GetNear(), f = frustum->GetFar();
        if (d > f)
            d = f;
        else if (d < n)
            d = n;
        // With near 1 and far 101 the scale is 655.35, so d = 51 gives 33422. At d = 101 it gives
        // 66190, hence the cap that keeps the distance out of the tag bits.
        std::uint32_t q = static_cast<std::uint32_t>(d * (65535.0f / (f - n)));
        if (q > 65535)
            q = 65535;
        // Tag 1 draws near to far; other tags are flipped to draw far to near.
        if (tag != 1)
            q = 65535 - q;
        key += q << 12;
    }
    if (m && m->mBatched == 1)
        key += m->mSortBias << 4;
    return key;
}

std::span<const RenderQueueKey> RenderQueue::GetSorted() const
{
    if (!mSorted) {
        // A stable radix sort of 11-bit digits, so equal keys keep the order they were queued in; digits
        // that every key shares are skipped (without sort biases the low one always is, which leaves two
        // passes). The three digits' counts come from one walk over the keys.
        constexpr std::uint32_t kDigitBits = 11, kDigits = 3, kMask = (1u << kDigitBits) - 1;
        std::uint32_t counts[kDigits][kMask + 1] = {};
        for (std::uint32_t i = 0; i < mCount; ++i)
            for (std::uint32_t digit = 0; digit < kDigits; ++digit)
                ++counts[digit][(mKeys[i].key >> (digit * kDigitBits)) & kMask];
        const RenderQueueKey* from = mKeys.data();
        RenderQueueKey* to = mSortBuffers[0].data();
        for (std::uint32_t digit = 0; digit < kDigits; ++digit) {
            const std::uint32_t shift = digit * kDigitBits;
            std::uint32_t* offsets = counts[digit];
            // Reading from[0] needs at least one key, which holds because only Insert clears
            // mSorted.
            if (offsets[(from[0].key >> shift) & kMask] == mCount)
                continue;
            std::uint32_t total = 0;
            // Turns counts into start positions: 2, 0, 3 become 0, 2, 2.
            for (std::uint32_t value = 0; value <= kMask; ++value)
                total += std::exchange(offsets[value], total);
            for (std::uint32_t i = 0; i < mCount; ++i)
                to[offsets[(from[i].key >> shift) & kMask]++] = from[i];
            from = to;
            to = to == mSortBuffers[0].data() ? mSortBuffers[1].data() : mSortBuffers[0].data();
        }
        // If every pass was skipped this points at mKeys itself, so use the result before the
        // queue changes again.
        mSortedKeys = from;
        mSorted = true;
    }
    return {mSortedKeys, mCount};
}

void RenderQueue::Clear()
{
    mCount = 0;
    // Marked sorted so that an empty queue skips the sort.
    mSorted = true;
}
