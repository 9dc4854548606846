#pragma once

#include <cstdint>

class Effect;

// One layer of the frame as the renderer keeps it.
class ViewportBase {
public:
    virtual ~ViewportBase() = default;
    virtual std::uint8_t GetPriority() const = 0;
    virtual void SetPostEffect(Effect* effect) = 0;
    virtual std::uint32_t GetTypeId() const = 0;
    virtual void Begin() = 0;
    virtual void Render() = 0;
    virtual void SetPriority(std::uint8_t priority) = 0;
    virtual void SetOwned(std::uint32_t owned) = 0;
    virtual std::uint32_t IsOwned() const = 0;
};
