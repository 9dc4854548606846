#pragma once

#include "VexaroonApp.h"

#include <string>
#include <vector>

// A development list of the levels named in "levels.txt", and a shop entry.
class DebugLevelSelectState : public VexaroonApp::AppState {
public:
    static constexpr const char* kShopEntry = "VEXAROON SHOP";

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;
    void Render() override;

    const std::vector<std::string>& GetEntries() const { return mEntries; }
    std::uint32_t GetSelection() const { return mSelection; }

private:
    std::vector<std::string> mEntries;
    std::uint32_t mSelection = 0;
};

// The shop screen over the debug list; the list comes back when the screen closes.
class ShopState : public VexaroonApp::AppState {
public:
    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

    std::uint32_t GetShop() const { return mShop; }

private:
    std::uint32_t mShop = 0;
};
