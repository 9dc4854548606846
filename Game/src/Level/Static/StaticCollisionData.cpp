/*
 * Validates a box file once at load, then answers queries straight from the loaded block. Load
 * keeps the image only if Check passes, so GetBoxCount and GetBox can rely on the stored count
 * without knowing the file size. With no image loaded the count is zero, which makes GetBox refuse
 * every index.
 */
#include "Level/Static/StaticCollisionData.h"

#include "Level/Static/ResourceImage.h"
#include "hxcore/Application.h"

#include <cmath>
#include <cstring>

namespace {

CollisionBox BoxAt(const uint8_t* image, uint64_t index)
{
    // Copied out, so a record needs no particular alignment in the image; box 2 starts at byte 12
    // + 2 * 20 = 52.
    CollisionBox box;
    std::memcpy(&box, image + StaticCollisionData::kHeaderSize + index * StaticCollisionData::kBoxSize, sizeof box);
    return box;
}

} // namespace

static_assert(sizeof(CollisionBox) == StaticCollisionData::kBoxSize, "box records are read whole");

const char* StaticCollisionData::CheckBox(const CollisionBox& box)
{
    // NaN and infinity fail isfinite, zero and negative sizes fail the comparisons; the tag is not
    // examined.
    const bool usable = std::isfinite(box.centreX) && std::isfinite(box.centreY) && std::isfinite(box.width) &&
                        std::isfinite(box.height) && box.width > 0.0f && box.height > 0.0f;
    return usable ? nullptr : "box size is not a positive number";
}

bool StaticCollisionData::Check(const uint8_t* image, uint32_t size, const char* path)
{
    const auto refuse = [path](const char* reason) {
        hxCore::Print("ERROR!  %s: %s\n", path, reason);
        return false;
    };
    if (size < kHeaderSize || std::memcmp(image, "COL ", 4) != 0)
        return refuse("not a static collision file");
    uint32_t count;
    std::memcpy(&count, image + 8, sizeof count);
    // Dividing avoids the overflow count * kBoxSize could have: a 52-byte file leaves 40 bytes,
    // room for 2 boxes, so a count of 3 is refused.
    if (count > (size - kHeaderSize) / kBoxSize)
        return refuse("box count runs past the end of the file");
    for (uint32_t i = 0; i < count; ++i)
        if (const char* reason = CheckBox(BoxAt(image, i)))
            return refuse(reason);
    return true;
}

bool StaticCollisionData::Load(const char* path)
{
    uint32_t size = 0;
    mpImage = LoadResourceImage(path, size);
    if (mpImage == nullptr)
        return false;
    if (!Check(static_cast<const uint8_t*>(mpImage), size, path)) {
        Unload();
        return false;
    }
    return true;
}

void StaticCollisionData::Unload() { UnloadResourceImage(mpImage); }

uint32_t StaticCollisionData::GetBoxCount() const
{
    if (mpImage == nullptr)
        return 0;
    uint32_t count;
    std::memcpy(&count, static_cast<const uint8_t*>(mpImage) + 8, sizeof count);
    return count;
}

bool StaticCollisionData::GetBox(uint32_t index, CollisionBox& out) const
{
    if (index >= GetBoxCount())
        return false;
    out = BoxAt(static_cast<const uint8_t*>(mpImage), index);
    return true;
}
