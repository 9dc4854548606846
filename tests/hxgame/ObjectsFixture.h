#pragma once

#include "RecordingApp.h"
#include "hxgame/Objects/ObjectManager.h"
#include "tools/objects/SampleObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hxTest {

// A fresh object manager per test, with the log captured.
class ObjectsTest : public ::testing::Test {
protected:
    ObjectsTest() { hxGame::ObjectManager::Initialise(new hxGame::ObjectManager); }
    ~ObjectsTest() override { hxGame::ObjectManager::Shutdown(); }

    hxGame::ObjectManager& Manager() { return *hxGame::ObjectManager::GetInstance(); }

    // Creates a named object of class T; the manager's own list keeps it alive.
    template <class T>
    T* Make(const char* name)
    {
        return static_cast<T*>(Manager().CreateNamedObject(T::sClassId, name, 0).GetPointer());
    }

    RecordingApp mApp;
};

} // namespace hxTest
