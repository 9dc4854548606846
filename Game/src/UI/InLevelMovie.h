#pragma once

#include <cstdint>

namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
class FUIPlayer;
} // namespace hxFlashUI

// One object's Flash movie over the level: an instance of a definition that every object of its
// class shares (loaded for the first instance, released with the last), attached to the in-level
// Flash viewport and placed in pixels of the 1280 x 720 reference frame. Without a Flash player or
// a movie that loads, every call is dropped.
class InLevelMovie {
public:
    static constexpr std::uint32_t kNoMovie = 0xFFFFFFFFu;

    // The definition one class's movies share.
    struct SharedDefinition {
        const char* fileName;
        hxFlashUI::FUIPlayer* player = nullptr;
        hxFlashUI::FUIMovieDef* def = nullptr;
        std::int32_t users = 0;
        bool failureLogged = false; // a movie that does not load is reported once
    };

    explicit InLevelMovie(SharedDefinition& shared) : mShared(shared) {}
    ~InLevelMovie() { Destroy(); }
    InLevelMovie(const InLevelMovie&) = delete;
    InLevelMovie& operator=(const InLevelMovie&) = delete;

    // An instance whose root is sized to width x height pixels; hidden until placed.
    void Create(float width, float height);
    void Destroy();
    // Made and holding the shared definition, whether or not its movie loaded.
    bool IsCreated() const { return mHoldsDefinition; }

    void InvokeFloat(const char* method, float value) const;
    void Hide() const;
    // Shows the movie with its root's top-left at (x, y), y down.
    void ShowAt(float x, float y) const;
    bool IsShown() const;

    hxFlashUI::FUIMovie* GetMovie() const { return mpMovie; }
    std::uint32_t GetMovieId() const { return mMovieId; }

private:
    // The player while it still plays this movie, else null.
    hxFlashUI::FUIPlayer* LivePlayer() const;
    void ReleaseDefinition();

    SharedDefinition& mShared;
    bool mHoldsDefinition = false;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    std::uint32_t mMovieId = kNoMovie;
};
