#pragma once

#include "hxflashui/Player/FUIValue.h"

#include <array>
#include <cstdint>

namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
class FUIPlayer;
} // namespace hxFlashUI

// The HUD size step, 0..3, and the edge offset of each step as a fraction of the screen.
extern std::int32_t gHUDScaleIndex;
extern const std::array<float, 4> gHUDScaleTable;

// Steps the HUD to its next size and reloads the hero's HUD movies; nothing without a hero.
void CycleHUDScale();

// The movie part of a HUD element: one movie over the level, scaled by the HUD size and attached to
// the high Flash viewport. Without a movie (no player, a failed load) every call is dropped and the
// visibility is only a flag, so the element's rules run the same either way.
class PlayerHUDElement {
public:
    PlayerHUDElement() = default;
    ~PlayerHUDElement() { Unload(); }
    PlayerHUDElement(const PlayerHUDElement&) = delete;
    PlayerHUDElement& operator=(const PlayerHUDElement&) = delete;

    void Load(const char* fileName);
    void Unload();
    void SetVisible(bool visible);
    bool IsVisible() const { return mVisible; }
    hxFlashUI::FUIMovie* GetMovie() const { return mpMovie; }
    std::uint32_t GetMovieId() const { return mMovieId; }

protected:
    // A call on the movie's root; dropped without a movie.
    void Invoke(const char* method, const hxFlashUI::FUIValue* arguments, std::uint32_t count) const;
    void InvokeInt(const char* method, std::int32_t value) const;
    // The player the movie was made by, while it is still the application's.
    hxFlashUI::FUIPlayer* GetPlayer() const;

private:
    hxFlashUI::FUIMovieDef* mpMovieDef = nullptr;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    hxFlashUI::FUIPlayer* mpPlayer = nullptr;
    std::uint32_t mMovieId = 0xFFFFFFFFu;
    bool mVisible = true;
};
