/*
 * Pushes the coin and Sparkule counts to the HUD movie; the coin count is kept here, while the
 * Sparkule count is read from the level progress each time.
 */
#include "UI/Hud/CollectablesCounter.h"

#include "VexaroonApp.h"

#include <cstdio>

void CollectablesCounter::SetCoins(std::int32_t coins)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", coins);
    hxFlashUI::FUIValue argument;
    argument.SetString(text);
    Invoke("SetNumPickups", &argument, 1);
    mCoins = coins;
}

void CollectablesCounter::UpdateSparkules()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app != nullptr)
        InvokeInt("SetNumSparkules", app->GetLevelProgress()->GetSparkulesFound());
}

void CollectablesCounter::Reload()
{
    Unload();
    Load(kMovie);
    // A freshly loaded movie knows neither count, so both are sent again.
    SetCoins(mCoins);
    UpdateSparkules();
}
