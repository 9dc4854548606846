#pragma once

#include "Objects/Triggers/BaseTrigger.h"

#include <cstdint>

// Combines up to five triggers into one: it activates when all of its inputs (or, with
// AnyWillTrigger, at least one) are in their wanted state, and deactivates when that stops being
// true. Inputs tell it of every change with its own object id as the message; the output is passed
// on in its next update, so a burst of changes in one frame gives at most one Fire or Release.
// A power box counts once and is then dropped from the inputs.
class AccumulationTrigger : public BaseTrigger {
    HX_CLASS(AccumulationTrigger)

public:
    static constexpr int32_t kInputCount = 5;

    static void DeclareProperties(hxGame::Serialiser<AccumulationTrigger>& table);

    void Update(float seconds) override;
    void OnActivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void ReceiveMessage(uint32_t messageId) override;

    int32_t GetInputCount() const { return mInputCount; }

private:
    struct Input {
        hxGame::ObjectRef<BaseTrigger> AccumulationTrigger::*reference;
        int32_t AccumulationTrigger::*onActivate;
        const char* property;
    };
    static const Input kInputs[kInputCount];

    // Subscribes to an input that is a live trigger; any other reference is dropped, and logged.
    void LinkInput(const Input& input);
    // Whether the input is in its wanted state; each satisfied input lowers unmet.
    bool IsInputSatisfied(const Input& input, int32_t& unmet);
    void Count();

    hxGame::ObjectRef<BaseTrigger> Trigger1;
    hxGame::ObjectRef<BaseTrigger> Trigger2;
    hxGame::ObjectRef<BaseTrigger> Trigger3;
    hxGame::ObjectRef<BaseTrigger> Trigger4;
    hxGame::ObjectRef<BaseTrigger> Trigger5;
    int32_t Trigger1OnActivate = 1;
    int32_t Trigger2OnActivate = 1;
    int32_t Trigger3OnActivate = 1;
    int32_t Trigger4OnActivate = 1;
    int32_t Trigger5OnActivate = 1;
    int32_t AnyWillTrigger = 0;
    int32_t mLastOutput = 0;
    int32_t mOutput = 0;
    int32_t mInputCount = 0; // inputs still taking part
};
