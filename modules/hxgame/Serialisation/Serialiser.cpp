/*
 * Keeps one class's properties in a vector, whose order sets the order of records and schema, and
 * a map from name id to vector position. Add and Clear change the two together so that the stored
 * positions stay valid.
 */
#include "hxgame/Serialisation/Serialiser.h"

#include "hxcore/Containers.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"

namespace hxGame {

// The derived part does not exist yet, so Declare, still pure virtual here, must not be called
// during this registration.
SerialiserBase::SerialiserBase(const char* className) { ClassFactory::GetInstance().AttachSerialiser(className, this); }

SerialiserBase::~SerialiserBase() = default;

void SerialiserBase::Add(std::unique_ptr<SerialiseVariable> variable)
{
    const uint32_t nameId = variable->GetNameId();
    const auto found = mIndex.find(nameId);
    if (found != mIndex.end()) {
        // The replacement takes the old slot, so the map needs no change and the second of three
        // properties stays second.
        mVariables[found->second] = std::move(variable);
        return;
    }
    mIndex.emplace(nameId, mVariables.size());
    mVariables.push_back(std::move(variable));
}

void SerialiserBase::Clear()
{
    mVariables.clear();
    mIndex.clear();
    hxCore::ReleaseIfEmpty(mVariables);
    hxCore::ReleaseIfEmpty(mIndex);
}

const SerialiseVariable* SerialiserBase::Find(uint32_t nameId) const
{
    const auto found = mIndex.find(nameId);
    return found != mIndex.end() ? mVariables[found->second].get() : nullptr;
}

uint32_t SerialiserBase::Write(IOutputStream* out, const Object& object) const
{
    uint32_t total = 0;
    for (const auto& variable : mVariables)
        total += variable->Write(object, out);
    return total;
}

void SerialiserBase::ReleaseHandles(Object& object) const
{
    for (const auto& variable : mVariables)
        variable->ReleaseHandle(object);
}

void SerialiserBase::WriteSchema(hxCore::IOStream& out) const
{
    for (const auto& variable : mVariables)
        variable->WriteSchema(out);
}

} // namespace hxGame
