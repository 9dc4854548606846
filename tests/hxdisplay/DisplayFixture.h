/*
 * Shared set-up for the display tests: a device on the null backend for each test, and a listener
 * that records hub messages. Tests act on the device and then look at the recorded GPU calls, the
 * captured log or the messages heard.
 */
#pragma once

#include "RecordingApp.h"

#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "platform/gpu/null/NullDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hxTest {

// Keeps the names of the hub messages it hears, in order.
class MessageLog {
public:
    // The hub is given this pointer, so the object must not move while it is subscribed. Only the
    // name pointers are stored, and the destructor reads them again, so string literals are the
    // natural choice.
    explicit MessageLog(std::vector<const char*> names) : mNames(std::move(names))
    {
        for (const char* name : mNames) {
            MessageHub::GetInstance().Subscribe(CRC32String(name), this, &MessageLog::Heard);
        }
    }
    ~MessageLog()
    {
        for (const char* name : mNames) {
            MessageHub::GetInstance().Unsubscribe(CRC32String(name), this, &MessageLog::Heard);
        }
    }
    // The hub passes only the hash, so the name is found by hashing the list again. A non-zero
    // first argument is read as an address, so list only messages that send a pointer or 0 there.
    int Heard(std::uint32_t id, std::uintptr_t arg1, std::uintptr_t)
    {
        for (const char* name : mNames) {
            if (CRC32String(name) == id) {
                mHeard.emplace_back(name);
                mArguments.push_back(arg1 != 0 ? *reinterpret_cast<const std::uint8_t*>(arg1) : -1);
            }
        }
        return 0;
    }

    std::vector<std::string> mHeard;
    std::vector<int> mArguments; // first byte behind the first argument, -1 when none
private:
    std::vector<const char*> mNames;
};

// A display device on the recording backend, with the log captured.
class NullDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        mDevice->Initialise(nullptr, &config);
        // The downcast is valid only because the device was created with GpuBackend::Null.
        mGpu = static_cast<hxGpu::NullDevice*>(&mDevice->GetGpu());
    }

    // Declared before mDevice, so it exists first and still captures what the device logs while
    // being destroyed.
    RecordingApp mApp;
    std::unique_ptr<PCDisplayDevice> mDevice;
    // Owned by mDevice and valid only as long as the device lives.
    hxGpu::NullDevice* mGpu = nullptr;
};

} // namespace hxTest
