/*
 * Builds the small level that the trigger tests run on and records what its triggers send. A probe
 * subscribes to its trigger as it is created, and each message it receives goes into one static
 * list shared by all probes. Tests cause events with Blast or by moving the hero, then read and
 * empty that list with TakeHeard.
 */
#include "TriggerFixture.h"

#include "hxgame/Serialisation/SerialiseKinds.h"

namespace hxTest {

HX_REGISTER_CLASS(TriggerProbe, MapObject, nullptr)
HX_REGISTER_PROPERTIES(TriggerProbe)

std::vector<TriggerProbe::Heard> TriggerProbe::sHeard;

void TriggerProbe::DeclareProperties(hxGame::Serialiser<TriggerProbe>& table)
{
    using T = TriggerProbe;
    table.Add(
        std::make_unique<hxGame::Serialise_OBJREF<T, BaseTrigger>>("Trigger", &T::Trigger, "BaseTrigger", "none"));
    table.Add(std::make_unique<hxGame::Serialise_S32<T>>("Listen", &T::Listen, 1, 1, 3, "none"));
}

void TriggerProbe::OnCreate()
{
    hxGame::Object::OnCreate();
    BaseTrigger* trigger = Trigger.Get();
    // The trigger has to exist by now, so a test's level text places a probe after the trigger it
    // names.
    ASSERT_TRUE(trigger != nullptr && trigger->IsA(BaseTrigger::sClassId)) << GetName();
    if ((Listen & 1) != 0)
        trigger->AddListener(hxGame::ObjectRef<MapObject>(this), 1, kOn);
    if ((Listen & 2) != 0)
        trigger->AddListener(hxGame::ObjectRef<MapObject>(this), 0, kOff);
}

void TriggerProbe::ReceiveMessage(std::uint32_t messageId)
{
    // An unexpected message is noted as " ?", so it fails a test's comparison instead of passing
    // unnoticed.
    const char* what = messageId == kOn ? " On" : messageId == kOff ? " Off" : " ?";
    sHeard.push_back({std::string(GetName()) + what, Trigger->GetState()});
}

std::string TriggerFixture::Level(const std::string& objects, const std::string& room)
{
    return "level test pak=test\nroom " + room + " pak=" + room +
           "\nobject PlayerSpawnPoint test_spawn Position=0,1,0\n"
           "object Actor blaster Position=-15,10,0 PhysicsMode=0 CanBeDestroyed=0 ExplosionsCauseDamage=1\n" +
           objects + "\ncollision floor.col\nbox 0 -1 40 2\n";
}

void TriggerFixture::StartLevel(const std::string& objects, const std::string& room)
{
    // Cleared before the level starts, so messages sent during the start are kept.
    TriggerProbe::sHeard.clear();
    StartTestLevel(Level(objects, room));
    ASSERT_NE(GetPlayerCharacter(), nullptr);
}

void TriggerFixture::TearDown()
{
    // The list is static and outlives the level, so it is emptied after the objects are gone.
    GameFixture::TearDown();
    TriggerProbe::sHeard.clear();
}

void TriggerFixture::Blast(float x, float y)
{
    Actor& blaster = Get<Actor>("blaster");
    blaster.SetPosition(Vector3(x, y, 0.0f));
    blaster.Explode(Vector3(x, y, 0.0f));
}

std::vector<std::string> TriggerFixture::TakeHeard()
{
    std::vector<std::string> lines;
    for (const TriggerProbe::Heard& heard : TriggerProbe::sHeard)
        lines.push_back(heard.line);
    TriggerProbe::sHeard.clear();
    return lines;
}

} // namespace hxTest
