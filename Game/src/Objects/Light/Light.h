#pragma once

#include "Objects/MapObjects/MapObject.h"
#include "hxcore/maths/Colour.h"
#include "hxdisplay/DisplayDevice/LightState.h"

#include <cstdint>

// A point or ambient light of a room, or one made at run time. Every frame each light the camera
// sees, and every ambient light, claims one of the scene viewport's light slots in update order.
// The program's two light switches (lights on, debug circles off) have no control and stay so.
// A light can blink between two attenuation levels and ends itself when its lifetime runs out.
class Light : public MapObject {
    HX_CLASS(Light)

public:
    static constexpr int32_t kPoint = 2;
    static constexpr int32_t kAmbient = 3;

    static void DeclareProperties(hxGame::Serialiser<Light>& table);

    void Update(float seconds) override;
    void OnCreate() override;

    void SetColour(uint32_t colour);
    void SetRange(float range) { Range = range; }
    void SetAttenuation(float attenuation) { Attenuation = attenuation; }
    void SetLifetime(float seconds) { mLifetime = seconds; }
    float GetAttenuation() const { return Attenuation; }
    float GetLifetime() const { return mLifetime; }

    // Empties every light slot of the scene viewport and the frame's counters; once a frame,
    // before the objects update.
    static void ResetLightTable();
    static uint32_t GetLightsAssigned() { return sLightsAssigned; }

private:
    void UpdateBlink(float seconds);
    void ClaimSlot();

    int32_t Type = kPoint;
    Colour LightColour{255, 255, 255, 255};
    Vector3 Diffuse{255.0f, 255.0f, 255.0f};
    float Range = 5.0f;
    float Attenuation = 1.0f;
    int32_t Static = 0;
    int32_t FadeInAndOut = 1;
    float MinBlinkDelay = 0.0f;
    float MaxBlinkDelay = 0.0f;
    float MinBlinkMultiplier = 0.0f;
    float MaxBlinkMultiplier = 1.0f;
    LightState mLightState;
    float mLifetime = 0.0f;
    float BloomRange = 1.0f;
    float BloomPower = 0.0f;
    float mBlinkTimer = 0.0f;
    int32_t mBlinkRising = 1;
    float mBlinkPeriod = 0.0f;
    float mBaseAttenuation = 0.0f;
    int32_t FogEnabled = 0;
    float FogStartRange = 0.0f;
    float FogEndRange = 100.0f;
    float FogDensity = 1.0f;
    Colour FogColour{255, 255, 255, 255};

    static uint32_t sLightsAssigned;
    static uint32_t sLightsCandidate;
    static uint32_t sAmbientLightsCandidate;
};
