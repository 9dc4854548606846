#pragma once

#include "hxcore/resource/Resource.h"

#include <cstdint>

// One box of a static collision file: centre, full width and height, and a tag (2: one-way platform).
struct CollisionBox {
    float centreX;
    float centreY;
    float width;
    float height;
    uint32_t tag;
};

// The "collision" resource: a ".col" image of boxes, read in place once its counts and values
// have been checked.
class StaticCollisionData : public hxCore::GenericResource {
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kBoxSize = 20;

    ~StaticCollisionData() override { Unload(); }

    bool Load(const char* path) override;
    void Unload() override;

    // True for an image whose header and every box can be used; otherwise logs why with the path.
    static bool Check(const uint8_t* image, uint32_t size, const char* path);
    // Why the box cannot be used, or null when it can; the level compiler refuses what this refuses.
    static const char* CheckBox(const CollisionBox& box);

    uint32_t GetBoxCount() const;
    // False when index is not below the count.
    bool GetBox(uint32_t index, CollisionBox& out) const;

private:
    void* mpImage = nullptr;
};
