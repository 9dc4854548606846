/*
 * Registers a small class family and binds property names to its members. Each DeclareProperties
 * adds only its own class's entries, so Speed and Count appear in SampleBase's table and are not
 * repeated in SampleAllKinds. The hooks keep counters and flags in public members, where a caller
 * can read them afterwards.
 */
#include "tools/objects/SampleObjects.h"

#include "hxgame/Serialisation/SerialiseKinds.h"

#include <memory>

namespace hxSample {

using namespace hxGame;

HX_REGISTER_CLASS(SampleBase, hxGame::Object, nullptr)
HX_REGISTER_PROPERTIES(SampleBase)
HX_REGISTER_CLASS(SampleAllKinds, SampleBase, "Visible")
HX_REGISTER_PROPERTIES(SampleAllKinds)
HX_REGISTER_CLASS(SampleLeaf, SampleAllKinds, "Visible")

void SampleBase::DeclareProperties(Serialiser<SampleBase>& table)
{
    table.Add(std::make_unique<Serialise_F32<SampleBase>>("Speed", &SampleBase::mSpeed, 1.5f, 0.0f, 10.0f, "none"));
    table.Add(std::make_unique<Serialise_S32<SampleBase>>("Count", &SampleBase::mCount, 3, -5, 5, nullptr));
}

void SampleBase::Update(float)
{
    // Counted before the callback runs, so the callback sees 1 on the first update. The callback
    // is optional, and calling an empty std::function would throw.
    ++mUpdates;
    if (mOnUpdate)
        mOnUpdate(*this);
}

void SampleAllKinds::DeclareProperties(Serialiser<SampleAllKinds>& table)
{
    using T = SampleAllKinds;
    table.Add(std::make_unique<Serialise_BOOL<T>>("Flag", &T::mFlag, 0, "none"));
    table.Add(std::make_unique<Serialise_ENUM<T>>("Mode", &T::mMode, "Off", "none", "Off,0,On,1"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("Model", &T::mModel, "default.mdl", "none"));
    // The sizes 32 and 8 here and below are those of the arrays mLabel and mTag; keep each pair
    // equal.
    table.Add(std::make_unique<Serialise_STRING<T, 32>>("Label", &T::mLabel, "", "none"));
    table.Add(std::make_unique<Serialise_STRING<T, 8>>("Tag", &T::mTag, "", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("Offset", &T::mOffset, 0.0f, 1.0f, 0.0f, "none"));
    table.Add(std::make_unique<Serialise_POSITION<T>>("Position", &T::mPosition, "none"));
    table.Add(std::make_unique<Serialise_BOUNDS<T>>("Size", &T::mSize, "none"));
    table.Add(std::make_unique<Serialise_COLOUR<T>>("Tint", &T::mTint, 1.0f, 1.0f, 1.0f, 1.0f, "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, SampleBase>>("Target", &T::mTarget, "SampleBase", "none"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("SpawnClass", &T::mSpawnClass, "SampleBase", "none"));
}

void SampleAllKinds::OnCreate()
{
    // The override replaces the base hook, so without this call mCreates would stop counting for
    // this class.
    SampleBase::OnCreate();
    // Records the lookup at this moment only; a target that appears later does not change the
    // flag.
    mTargetFoundOnCreate = mTarget.Get() != nullptr;
}

} // namespace hxSample
