#pragma once

#include "UI/InLevelMovie.h"
#include "hxcore/maths/Vector3.h"

// A small movie floating on screen over a point of the level. Every bubble of one movie file shares
// the file's definition; a file that did not load gives bubbles without a movie, which stay hidden.
class SpeechBubble {
public:
    static constexpr float kSize = 60.0f;

    using SharedMovie = InLevelMovie::SharedDefinition;

    explicit SpeechBubble(SharedMovie& shared) : mMovie(shared) {}

    // Makes this bubble's movie, hidden until placed; a second call keeps the first movie.
    void Create();
    void Destroy() { mMovie.Destroy(); }
    // Shows the bubble with its corner 30 pixels left of and above the screen point of a world
    // position, or hides it when that corner is off the left, right or top edge.
    void Place(const Vector3& anchor) const;
    void Hide() const { mMovie.Hide(); }
    bool IsShown() const { return mMovie.IsShown(); }

private:
    InLevelMovie mMovie;
};
