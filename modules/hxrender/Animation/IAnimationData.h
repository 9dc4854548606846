#pragma once

#include <cstdint>

// What the animator reads of an animation resource. GetData is null while no checked block is held,
// and such an animation is never evaluated.
class IAnimationData {
public:
    virtual ~IAnimationData() = default;

    virtual float GetDuration() const = 0;
    virtual float GetFrameRate() const = 0;
    virtual uint16_t GetHeaderWord16() const = 0;
    virtual uint32_t GetFrameSetCount() const = 0;
    // File size less the fixed header.
    virtual uint32_t GetBodySize() const = 0;
    virtual const uint8_t* GetData() const = 0;
};
