/*
 * Creates device groups on demand and passes each frame's poll on to them. Device lookup goes
 * through CreateDeviceGroup, which returns at once when the group exists, so Initialise merely
 * creates the first two early. The devices read from sources the manager owns, so groups are torn
 * down before those sources are switched off or freed.
 */
#include "hxcore/input/InputManager.h"

#include "hxcore/input/SdlInputSources.h"

InputManager* InputManager::Create()
{
    return new PCInputManager(std::make_unique<SdlPadSource>(), std::make_unique<SdlKeySource>());
}

void InputManager::Destroy(InputManager* manager) { delete manager; }

InputDevice* InputManager::GetDevice(int deviceIndex, int groupIndex)
{
    if (!CreateDeviceGroup(groupIndex))
        return nullptr;
    return mGroups[groupIndex]->GetDevice(deviceIndex);
}

void InputManager::Update()
{
    for (const auto& group : mGroups)
        if (group)
            group->Update();
}

int InputManager::GetTotalDeviceCount() const
{
    int count = 0;
    for (const auto& group : mGroups)
        if (group)
            count += group->GetDeviceCount();
    return count;
}

PCInputManager::PCInputManager(std::unique_ptr<PadSource> pads, std::unique_ptr<KeySource> keys)
    : mPads(std::move(pads)), mKeys(std::move(keys))
{
}

// The groups hold references into the sources, so they go first.
PCInputManager::~PCInputManager()
{
    // mGroups belongs to the base class, whose members would otherwise be destroyed after mPads
    // and mKeys.
    for (auto& group : mGroups)
        group.reset();
}

void PCInputManager::Initialise(SystemServices* services)
{
    mServices = services;
    mPads->Enable(true);
    CreateDeviceGroup(0);
    CreateDeviceGroup(1);
}

void PCInputManager::Shutdown()
{
    for (auto& group : mGroups) {
        if (group) {
            group->DestroyDevices();
            group.reset();
        }
    }
    mPads->Enable(false);
}

int PCInputManager::CreateDeviceGroup(int index)
{
    if (index < 0 || index >= kGroupCount)
        return 0;
    if (mGroups[index])
        return 1;
    // Indices 2 and 3 pass the range check but have no kind of device, so they return 0 and their
    // slots stay null.
    if (index == 0)
        mGroups[index] = std::make_unique<PadDeviceGroup>(*mPads);
    else if (index == 1)
        mGroups[index] = std::make_unique<KeyboardDeviceGroup>(*mKeys);
    else
        return 0;
    mGroups[index]->CreateDevices(mServices);
    return 1;
}
