#pragma once

#include "Characters/CharacterAnimator.h"
#include "Objects/Triggers/BaseTrigger.h"

#include <cstdint>

// A solid barrier that opens on one trigger's message and closes on another's. Open, its body is
// out of the world and its opening animation rests at its end; each change plays the animation (the
// closing one backwards), a sound and a particle effect. It never breaks. An invisible gate is
// collision alone: no model, animation or particles.
class Gate : public Actor {
    HX_CLASS(Gate)

public:
    static void DeclareProperties(hxGame::Serialiser<Gate>& table);

    static constexpr uint32_t kOpenMessage = CRC32String("Open");
    static constexpr uint32_t kCloseMessage = CRC32String("Close");
    static constexpr uint32_t kOpenSound = 39;
    static constexpr uint32_t kCloseSound = 38;
    static constexpr float kWakeRadius = 3.0f;

    Gate();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void WriteState(hxCore::IOStream& out) const override;
    // "Open" opens a closed gate, "Close" closes an open one; anything else does nothing.
    void ReceiveMessage(uint32_t messageId) override;
    // Only a closed gate's body is in the world.
    void AddBodyToWorld() override;

    bool IsOpen() const { return mIsOpen != 0; }
    const CharacterAnimator& GetAnimator() const { return mAnimator; }

private:
    void Open();
    void Close();
    // Particles are made once the gate is active and only started by the messages.
    void CreateGateParticles();
    void TriggerGateParticle(uint32_t particle) const;
    void RemoveGateParticles();

    hxGame::ObjectRef<BaseTrigger> OpenTrigger;
    int32_t OpenTriggerOnActivate = 1;
    hxGame::ObjectRef<BaseTrigger> CloseTrigger;
    int32_t CloseTriggerOnActivate = 1;
    int32_t mIsOpen = 0; // the property "IsOpen"
    CharacterAnimator mAnimator;
    char OpenAnimName[64] = {};
    char ParticleEffectOpen[64] = {};
    char ParticleEffectClose[64] = {};
    int32_t mHasOpenParticle = 0;
    int32_t mHasCloseParticle = 0;
    uint32_t mOpenParticle = 0;
    uint32_t mCloseParticle = 0;
    int32_t UsePlayerGuideArrow = 0;
    int32_t Invisible = 0;
};
