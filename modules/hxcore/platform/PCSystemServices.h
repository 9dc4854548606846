#pragma once

#include "hxcore/platform/SystemServices.h"

class PCSystemServices : public SystemServices {
public:
    // Seeds the random generator with the fixed start seed, so every run plays the same.
    void Initialise() override;
    void Shutdown() override;
    void Update() override {}
    int IsQuitRequested() override { return 0; }
};
