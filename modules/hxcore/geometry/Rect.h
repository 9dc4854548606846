/*
 * Holds a screen rectangle as four edges and derives its centre, size and hit test from them. The
 * edges are stored as given, without being sorted.
 */
#pragma once

#include "hxcore/maths/Vector3.h"

// A rectangle on the reference screen; y grows upwards, so top > bottom.
class Rect {
public:
    // Note the argument order differs from the storage order.
    Rect(float top, float left, float bottom, float right) { Set(top, left, bottom, right); }
    // Uses only x and y of the centre. Centre (10, 20) with width 4 and height 6 gives top 23,
    // left 8, bottom 17 and right 12.
    Rect(const Vector3& centre, float width, float height)
        : Rect(centre.y + height * 0.5f, centre.x - width * 0.5f, centre.y - height * 0.5f, centre.x + width * 0.5f)
    {
    }

    void Set(float top, float left, float bottom, float right)
    {
        mTop = top;
        mBottom = bottom;
        mLeft = left;
        mRight = right;
    }

    void GetCentre(Vector3& out) const { out = Vector3((mLeft + mRight) * 0.5f, (mTop + mBottom) * 0.5f, 0.0f); }
    // The absolute value keeps the size positive even with swapped edges, whereas ContainsPoint
    // needs left < right and bottom < top to accept anything.
    float GetWidth() const { return std::fabs(mRight - mLeft); }
    float GetHeight() const { return std::fabs(mTop - mBottom); }
    float GetTop() const { return mTop; }
    float GetBottom() const { return mBottom; }
    float GetLeft() const { return mLeft; }
    float GetRight() const { return mRight; }

    // Strict: the border is outside.
    bool ContainsPoint(const Vector3& p) const { return mLeft < p.x && p.x < mRight && mBottom < p.y && p.y < mTop; }

    bool operator==(const Rect& o) const
    {
        return mTop == o.mTop && mBottom == o.mBottom && mLeft == o.mLeft && mRight == o.mRight;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }

private:
    float mTop, mBottom, mLeft, mRight;
};
