#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

namespace hxFlashUI {
class FUIDisplayObject;
class FUIMovie;
class FUIMovieDef;
class FUIPlayer;
} // namespace hxFlashUI

// A small movie floating on screen over a point of the level, in the middle Flash viewport. Every
// bubble of one movie file shares the file's definition: the first bubble made loads it and the last
// one destroyed releases it. A file that did not load gives bubbles without a movie, which stay
// hidden and still count as users, so that the definition is released all the same.
class SpeechBubble {
public:
    static constexpr float kSize = 60.0f;

    // One movie file's definition and the number of bubbles made from it.
    struct SharedMovie {
        const char* fileName;
        hxFlashUI::FUIMovieDef* def = nullptr;
        int32_t users = 0;
    };

    explicit SpeechBubble(SharedMovie& shared) : mShared(shared) {}
    ~SpeechBubble() { Destroy(); }
    SpeechBubble(const SpeechBubble&) = delete;
    SpeechBubble& operator=(const SpeechBubble&) = delete;

    // Makes this bubble's movie, hidden until placed; a second call keeps the first movie.
    void Create();
    void Destroy();
    // Shows the bubble with its corner 30 pixels left of and above the screen point of a world
    // position, or hides it when that corner is off the left, right or top edge.
    void Place(const Vector3& anchor);
    void Hide();
    bool IsShown() const;

private:
    // The player, while this bubble's movie is still one of its movies.
    hxFlashUI::FUIPlayer* Player() const;

    SharedMovie& mShared;
    bool mCreated = false;
    hxFlashUI::FUIMovie* mMovie = nullptr;
    hxFlashUI::FUIDisplayObject* mRoot = nullptr;
    uint32_t mMovieId = 0xFFFFFFFFu;
};
