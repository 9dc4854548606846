/*
 * Keeps each light's blink and lifetime running and shares the scene viewport's limited light
 * slots among the lights of a frame. ResetLightTable has to run first: it zeroes the static
 * counters and switches every slot off. Each Update then moves the blink on, which may rewrite
 * Attenuation, and ClaimSlot copies the light's current values into the slot numbered by
 * sLightsAssigned. Since the counters are shared by all lights, update order decides who gets a
 * slot once they run short.
 */
#include "Objects/Light/Light.h"

#include "Level/LevelServices.h"
#include "hxcore/Random.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Renderer/Viewport.h"

#include <cmath>
#include <numbers>

HX_REGISTER_CLASS(Light, MapObject, "Visible")
HX_REGISTER_PROPERTIES(Light)

uint32_t Light::sLightsAssigned = 0;
// Counts the lights that asked for a slot this frame, including those turned away.
uint32_t Light::sLightsCandidate = 0;
// Goes up before the slot test in ClaimSlot, so a value of 1 there marks the frame's first ambient
// light.
uint32_t Light::sAmbientLightsCandidate = 0;

void Light::DeclareProperties(hxGame::Serialiser<Light>& table)
{
    using T = Light;
    using namespace hxGame;
    // The numbers paired with the labels are the values of kPoint and kAmbient; ClaimSlot compares
    // Type with them and passes it on unchanged.
    table.Add(std::make_unique<Serialise_ENUM<T>>("Type", &T::Type, "Point", "none", "Point,2,Ambient,3,"));
    table.Add(std::make_unique<Serialise_COLOUR<T>>("LightColour", &T::LightColour, 1.0f, 1.0f, 1.0f, 1.0f, "none"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("Diffuse", &T::Diffuse, 255.0f, 255.0f, 255.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("Range", &T::Range, 10.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("Attenuation", &T::Attenuation, 2.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("BloomPower", &T::BloomPower, 0.0f, 0.0f, 1.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("BloomRange", &T::BloomRange, 1.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Static", &T::Static, 0, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("FadeInAndOut", &T::FadeInAndOut, 1, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("MinBlinkDelay", &T::MinBlinkDelay, 0.0f, 0.0f, 5.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("MaxBlinkDelay", &T::MaxBlinkDelay, 0.0f, 0.0f, 5.0f, "none"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("MinBlinkMultiplier", &T::MinBlinkMultiplier, 0.0f, 0.0f, 1.0f, "none"));
    table.Add(
        std::make_unique<Serialise_F32<T>>("MaxBlinkMultiplier", &T::MaxBlinkMultiplier, 1.0f, 0.0f, 1.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("FogEnabled", &T::FogEnabled, 0, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("FogStartRange", &T::FogStartRange, 0.0f, 0.0f, 100000.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("FogEndRange", &T::FogEndRange, 100.0f, 0.0f, 100000.0f, "none"));
    table.Add(std::make_unique<Serialise_COLOUR<T>>("FogColour", &T::FogColour, 1.0f, 1.0f, 1.0f, 1.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("FogDensity", &T::FogDensity, 1.0f, 0.0f, 10.0f, "none"));
}

void Light::SetColour(uint32_t colour) { LightColour = hxGame::SerialiseDetail::ColourFromWord(colour); }

void Light::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    // A blinking light starts on a rising leg, as mBlinkRising begins at 1. Without fading the
    // first leg lasts half the drawn period.
    const float p = Random::RangeFloat(MinBlinkDelay, MaxBlinkDelay);
    mBlinkPeriod = p;
    mBlinkTimer = FadeInAndOut == 0 ? p * 0.5f : p;
    // The blink levels are fractions of this copy. Attenuation itself is overwritten while
    // blinking, so deriving them from it would shrink the range leg by leg.
    mBaseAttenuation = Attenuation;
}

void Light::Update(float seconds)
{
    MapObject::Update(seconds);
    if (IsDead())
        return;
    UpdateBlink(seconds);
    ClaimSlot();
    // A lifetime of zero means no limit. The test comes after ClaimSlot, so a light still shines
    // in the frame its time runs out.
    if (mLifetime > 0.0f) {
        mLifetime -= seconds;
        if (mLifetime <= 0.0f)
            Kill();
    }
}

// Runs the blink as a chain of legs, each with its own random length, going up and down in turn
// between two levels. mBlinkTimer counts down from mBlinkPeriod, and at zero the next leg starts
// in the other direction. Both delays must be above zero, otherwise Attenuation is left alone.
void Light::UpdateBlink(float seconds)
{
    if (!(MinBlinkDelay > 0.0f && MaxBlinkDelay > 0.0f))
        return;
    const float low = mBaseAttenuation * MinBlinkMultiplier;
    const float high = mBaseAttenuation * MaxBlinkMultiplier;
    if (mBlinkTimer <= 0.0f) {
        const float p = Random::RangeFloat(MinBlinkDelay, MaxBlinkDelay);
        mBlinkPeriod = p;
        mBlinkTimer = p;
        mBlinkRising = mBlinkRising == 1 ? 0 : 1;
        // Without fading the level jumps here and holds for the whole leg.
        if (FadeInAndOut == 0)
            Attenuation = mBlinkRising == 0 ? low : high;
    } else if (FadeInAndOut != 0) {
        // Half a cosine wave takes s from 0 at the start of a leg to 1 at its end, with soft ends.
        // With low 0 and high 2, halfway through the cosine is 0, s is 0.5 and Attenuation is 1 in
        // either direction.
        const float s = (std::cos(std::numbers::pi_v<float> * mBlinkTimer / mBlinkPeriod) + 1.0f) * 0.5f;
        Attenuation = mBlinkRising == 1 ? low + s * (high - low) : high - s * (high - low);
    }
    mBlinkTimer -= seconds;
}

void Light::ClaimSlot()
{
    const LevelServices& services = GetLevelServices();
    Viewport* scene = services.mpSceneViewport;
    if (scene == nullptr)
        return;
    const bool ambient = Type == kAmbient;
    Camera* camera = services.mpGameCamera;
    // Range serves as the radius of the tested sphere. Without a camera no point light counts as
    // seen, while ambient lights go on regardless.
    const bool seen = camera != nullptr && camera->GetFrustum()->ContainsSphere(Position, Range) != 0;
    if (!seen && !ambient)
        return;
    ++sLightsCandidate;
    if (ambient)
        ++sAmbientLightsCandidate;
    const uint32_t slots = scene->GetLightCount();
    // The last slot is kept for the frame's first ambient light.
    const bool free = sLightsAssigned + 1 < slots || (ambient && sAmbientLightsCandidate == 1);
    // With 8 slots, lights in general stop once 7 are assigned; only the first ambient light may
    // still take index 7. The second test keeps that exception from writing to a viewport with no
    // slots.
    if (!free || sLightsAssigned >= slots)
        return;
    mLightState.SetPosition(Position);
    mLightState.SetType(Type);
    mLightState.SetColour(LightColour);
    mLightState.SetRange(Range);
    mLightState.SetIntensity(Attenuation);
    mLightState.SetEnabled(1);
    mLightState.SetBloomPower(BloomPower);
    mLightState.SetBloomRange(BloomRange);
    mLightState.SetFogEnabled(static_cast<uint32_t>(FogEnabled));
    mLightState.SetFogColour(FogColour);
    mLightState.SetFogStartRange(FogStartRange);
    mLightState.SetFogEndRange(FogEndRange);
    mLightState.SetFogDensity(FogDensity);
    scene->SetLightState(sLightsAssigned, mLightState);
    ++sLightsAssigned;
}

void Light::ResetLightTable()
{
    // The counters are cleared before the viewport test, so they start afresh even when there is
    // no scene.
    sLightsAssigned = sLightsCandidate = sAmbientLightsCandidate = 0;
    Viewport* scene = GetLevelServices().mpSceneViewport;
    if (scene == nullptr)
        return;
    LightState off;
    off.SetEnabled(0);
    const uint32_t slots = scene->GetLightCount();
    // Lights write only the slots they claim, so a slot left over from the last frame would go on
    // shining if it were not switched off here.
    for (uint32_t i = 0; i < slots; ++i)
        scene->SetLightState(i, off);
}
