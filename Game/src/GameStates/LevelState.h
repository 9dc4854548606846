#pragma once

#include "VexaroonApp.h"

// Loads, runs and unloads a level. For now it only holds the level's place in the machine.
class LevelState : public VexaroonApp::AppState {
public:
    void Update(float) override {}
    void Enter() override {}
    void Exit() override {}
};
