#pragma once

#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Triggers/BaseTrigger.h"
#include "hxcore/Hash.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hxTest {

// A placed object that subscribes itself to its "Trigger" when created ("Listen" 1: activation,
// 2: deactivation, 3: both) and notes every message it hears, with the sender's state at the time.
class TriggerProbe : public MapObject {
    HX_CLASS(TriggerProbe)

public:
    static constexpr std::uint32_t kOn = CRC32String("On");
    static constexpr std::uint32_t kOff = CRC32String("Off");

    struct Heard {
        std::string line; // "receiver On" or "receiver Off"
        std::int32_t senderState;
    };
    // Every probe's messages in the order heard; emptied as each test starts.
    static std::vector<Heard> sHeard;

    static void DeclareProperties(hxGame::Serialiser<TriggerProbe>& table);
    void OnCreate() override;
    void ReceiveMessage(std::uint32_t messageId) override;

private:
    hxGame::ObjectRef<BaseTrigger> Trigger;
    std::int32_t Listen = 1;
};

// The hero on a one-room level of a floor (top y 0, x -20..20), a spawn point at (0, 1), an actor
// "blaster" whose Explode stands in for any blast, and the objects a test describes.
class TriggerFixture : public GameFixture {
protected:
    static std::string Level(const std::string& objects, const std::string& room = "test_room");
    void StartLevel(const std::string& objects, const std::string& room = "test_room");
    void TearDown() override;

    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }
    // The hero standing on the floor at x.
    void PutHero(float x) { Hero().SetPosition(Vector3(x, PlayerCharacter::kStandingHeight * 0.5f, 0.0f)); }
    // A blast of the blaster's radius (2) at a point.
    void Blast(float x, float y);
    // The lines heard since the last call.
    std::vector<std::string> TakeHeard();

    template <class T>
    T& Get(const char* name)
    {
        T* found = Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        if (found == nullptr)
            throw std::runtime_error(name);
        return *found;
    }
};

} // namespace hxTest
