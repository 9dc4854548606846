/*
 * Reduces the states of several triggers to one output. Creation resolves the inputs and
 * subscribes to them; a message from one leads to a full recount, which only stores the output.
 * Update compares that output with the last one sent and calls Fire or Release, which reach this
 * trigger's own listeners. The static input table pairs each reference with its wanted state, so
 * linking, counting and clean-up share one loop form.
 */
#include "Objects/Triggers/AccumulationTrigger.h"

#include "Objects/Triggers/PowerBox.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(AccumulationTrigger, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(AccumulationTrigger)

const AccumulationTrigger::Input AccumulationTrigger::kInputs[kInputCount] = {
    {&AccumulationTrigger::Trigger1, &AccumulationTrigger::Trigger1OnActivate, "Trigger1"},
    {&AccumulationTrigger::Trigger2, &AccumulationTrigger::Trigger2OnActivate, "Trigger2"},
    {&AccumulationTrigger::Trigger3, &AccumulationTrigger::Trigger3OnActivate, "Trigger3"},
    {&AccumulationTrigger::Trigger4, &AccumulationTrigger::Trigger4OnActivate, "Trigger4"},
    {&AccumulationTrigger::Trigger5, &AccumulationTrigger::Trigger5OnActivate, "Trigger5"},
};

void AccumulationTrigger::DeclareProperties(hxGame::Serialiser<AccumulationTrigger>& table)
{
    using T = AccumulationTrigger;
    using namespace hxGame;
    for (const Input& input : kInputs)
        table.Add(
            std::make_unique<Serialise_OBJREF<T, BaseTrigger>>(input.property, input.reference, "BaseTrigger", "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Trigger1OnActivate", &T::Trigger1OnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Trigger2OnActivate", &T::Trigger2OnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Trigger3OnActivate", &T::Trigger3OnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Trigger4OnActivate", &T::Trigger4OnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("Trigger5OnActivate", &T::Trigger5OnActivate, 1, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("AnyWillTrigger", &T::AnyWillTrigger, 0, "none"));
}

void AccumulationTrigger::OnCreate()
{
    MeshName[0] = '\0';
    ClearCollisionFilter();
    Actor::OnCreate();
    // Must be zero before linking, because LinkInput adds one for each input that resolves.
    mInputCount = 0;
    for (const Input& input : kInputs)
        LinkInput(input);
}

void AccumulationTrigger::OnActivate()
{
    Actor::OnActivate();
    // Input comes through messages, so the body is not needed in the world.
    RemoveBodyFromWorld();
}

void AccumulationTrigger::OnDestroy()
{
    for (const Input& input : kInputs)
        (this->*input.reference).Reset();
    BaseTrigger::OnDestroy();
}

void AccumulationTrigger::LinkInput(const Input& input)
{
    BaseTrigger* trigger = ResolveReference(this->*input.reference, *this, input.property);
    if (trigger == nullptr)
        return;
    // The message is this object's own id, the only one ReceiveMessage acts on.
    trigger->AddListener(hxGame::ObjectRef<MapObject>(this), this->*input.onActivate, GetId());
    ++mInputCount;
}

bool AccumulationTrigger::IsInputSatisfied(const Input& input, int32_t& unmet)
{
    hxGame::ObjectRef<BaseTrigger>& reference = this->*input.reference;
    // A reference that is no longer valid does not lower unmet, so its input goes on counting as
    // not satisfied.
    if (!reference.IsValid())
        return false;
    const int32_t wanted = this->*input.onActivate != 0 ? kActivated : kDeactivated;
    // The input's own state, not a zone's live presence test.
    if (reference->GetStoredState() != wanted)
        return false;
    --unmet;
    return true;
}

void AccumulationTrigger::ReceiveMessage(uint32_t messageId)
{
    if (messageId == GetId())
        Count();
}

void AccumulationTrigger::Count()
{
    int32_t inputs = mInputCount;
    // With three inputs of which two are satisfied, unmet ends at 1: the output is 1 under
    // AnyWillTrigger and 0 otherwise.
    int32_t unmet = mInputCount;
    for (const Input& input : kInputs) {
        hxGame::ObjectRef<BaseTrigger>& reference = this->*input.reference;
        // A satisfied power box leaves after being counted. The lower total goes into a local,
        // because the tests below must compare unmet with the count this pass began with; later
        // counts then depend on the remaining inputs alone.
        if (IsInputSatisfied(input, unmet) && reference->IsA(PowerBox::sClassId)) {
            reference.Reset();
            --inputs;
        }
    }
    if (AnyWillTrigger != 0) {
        if (unmet == mInputCount)
            mOutput = 0;
        else if (unmet >= 0 && unmet < mInputCount)
            mOutput = 1;
    } else if (unmet > 0) {
        mOutput = 0;
    } else if (unmet == 0) {
        mOutput = 1;
    }
    mInputCount = inputs;
}

void AccumulationTrigger::Update(float seconds)
{
    Actor::Update(seconds);
    // Only a lasting change is passed on: an output that goes from 0 to 1 and back between two
    // updates sends nothing. Both values start at 0, so a new trigger stays silent.
    if (mOutput == mLastOutput)
        return;
    mLastOutput = mOutput;
    if (mOutput == 1)
        Fire();
    else
        Release();
}
