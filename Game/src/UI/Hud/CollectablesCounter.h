#pragma once

#include "UI/Hud/PlayerHUDElement.h"

// The coins and Sparkules of the level on the HUD.
class CollectablesCounter : public PlayerHUDElement {
public:
    static constexpr const char* kMovie = "hud_collectables.ffx";

    CollectablesCounter() { Load(kMovie); }

    void SetCoins(std::int32_t coins);
    void UpdateSparkules();
    // The new HUD size; the last coin count shown goes to the new movie.
    void Reload();
    void Update(float) {}
    void PostUpdate() {}
    std::int32_t GetCoins() const { return mCoins; }

private:
    std::int32_t mCoins = 0;
};

// The message box's panel of texts over the HUD.
class HUDMessagePanel : public PlayerHUDElement {
public:
    static constexpr const char* kMovie = "pc_hud_messages.ffx";

    HUDMessagePanel()
    {
        Load(kMovie);
        SetVisible(true);
    }
    ~HUDMessagePanel() { SetVisible(false); }
    void Reload()
    {
        Unload();
        Load(kMovie);
    }
};
