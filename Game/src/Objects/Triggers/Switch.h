#pragma once

#include "Objects/Triggers/BaseTrigger.h"

#include <cstdint>

class Texture;

// A solid trigger the player operates by blasting it: every hit flips it between activated and
// deactivated, and flips with it every other switch of the current room that has the same ID. Its
// model shows the state by holding its two flip-book textures on frame 1 (activated) or 0.
class Switch : public BaseTrigger {
    HX_CLASS(Switch)

public:
    static void DeclareProperties(hxGame::Serialiser<Switch>& table);

    Switch();

    void Update(float seconds) override;
    void Render() override { Actor::Render(); }
    void OnActivate() override;
    void OnCreate() override;
    // Flips the switch and its partners; a switch's health is never touched.
    void TakeDamage(float* damage, int32_t* kind, float* falloff) override;

    // Activated from deactivated (Fire), deactivated from activated (Release); the starting state
    // follows, so saved room data holds the live state.
    void Toggle();
    void ShowState(int32_t state);
    int32_t GetGroupId() const { return ID; }

private:
    void FlipPartners();

    int32_t StartingState = kDeactivated;
    int32_t ID = 0;
    Texture* mStateTextures[2] = {nullptr, nullptr}; // the model's, not owned
};
