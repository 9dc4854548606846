#pragma once

// A room on a floor with no hero, where one enemy of a class is placed alone: what an enemy does
// when there is no one to see or touch.
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/LevelManagers.h"
#include "tools/objects/ObjectWriter.h"

#include <gtest/gtest.h>

namespace hxTest {

class LoneEnemyFixture : public GameFixture {
protected:
    // The enemy "loner" of the class at (0, 0.5) with 10 health, after 30 frames; null when not made.
    template <class T>
    T* StartLoner(std::uint32_t classId)
    {
        StartLevelWorld();
        LevelManagers::DestroyPlayer();
        Objects().PurgeDeadObjects();
        EXPECT_EQ(GetPlayerCharacter(), nullptr);
        AddStaticBox(Vector3(0.0f, -1.0f, 0.0f), Vector3(40.0f, 2.0f, 2.0f));
        hxTools::RecordFileWriter records;
        hxTools::PropertyWriter loner;
        loner.Text("NameString", "loner", 64)
            .Vector("Position", 0.0f, 0.5f, 0.0f)
            .F32("Health", 10.0f)
            .S32("PhysicsMode", 1);
        records.Add(classId, hxTools::NameId("loner"), loner);
        LoadRoom(records);
        ActivateRoom();
        GameFrame(30);
        return Find<T>("loner");
    }
};

} // namespace hxTest
