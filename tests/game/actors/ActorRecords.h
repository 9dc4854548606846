#pragma once

#include "Objects/Actor/Actor.h"
#include "tools/objects/ObjectWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hxTest {

// The record of an object placed at (x, y) under a name; tests chain more properties onto it.
inline hxTools::PropertyWriter Placed(const char* name, float x, float y)
{
    hxTools::PropertyWriter properties;
    properties.Text("NameString", name, 64).Vector("Position", x, y, 0.0f);
    return properties;
}

// A room's object file holding the given records of one class each.
struct RoomRecords {
    hxTools::RecordFileWriter file;
    RoomRecords& Add(uint32_t classId, const char* name, const hxTools::PropertyWriter& properties)
    {
        file.Add(classId, hxTools::NameId(name), properties);
        return *this;
    }
};

// Vectors equal to within a small tolerance.
inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
{
    if (std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

} // namespace hxTest
