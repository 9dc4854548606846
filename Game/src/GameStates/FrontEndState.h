#pragma once

#include "VexaroonApp.h"

#include <memory>

class FrontEndMenus;

// The front-end menus, run in a physics world of their own.
class FrontEndState : public VexaroonApp::AppState {
public:
    FrontEndState();
    ~FrontEndState() override;

    void Update(float dt) override;
    void Enter() override;
    void Exit() override;

    void SetEntryReason(std::int32_t reason) { mEntryReason = reason; }
    std::int32_t GetEntryReason() const { return mEntryReason; }
    FrontEndMenus* GetMenus() const { return mpMenus.get(); }

private:
    std::unique_ptr<FrontEndMenus> mpMenus;
    std::int32_t mEntryReason = 0;
};
