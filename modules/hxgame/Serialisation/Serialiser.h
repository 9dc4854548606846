#pragma once

#include "hxgame/Serialisation/SerialiseVariable.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hxGame {

// The property table of one class: its serialisable properties in declaration order.
// Attaches itself to the class registry, which fills it when an object manager starts.
class SerialiserBase {
public:
    explicit SerialiserBase(const char* className);
    virtual ~SerialiserBase();
    SerialiserBase(const SerialiserBase&) = delete;
    SerialiserBase& operator=(const SerialiserBase&) = delete;

    // Runs the class's declare function.
    virtual void Declare() = 0;

    // Adds a property under the name id of its name; a second one of that name replaces the first.
    void Add(std::unique_ptr<SerialiseVariable> variable);
    void Clear();
    const SerialiseVariable* Find(uint32_t nameId) const;

    // Writes this class's property records; returns their size. A null stream only measures.
    uint32_t Write(IOutputStream* out, const Object& object) const;
    void WriteSchema(hxCore::IOStream& out) const;
    // Drops the references this class's object-handle properties hold on other objects.
    void ReleaseHandles(Object& object) const;

private:
    std::vector<std::unique_ptr<SerialiseVariable>> mVariables;
    std::unordered_map<uint32_t, size_t> mIndex;
};

// The static property table of class T, filled by T's declare function.
template <class T>
class Serialiser : public SerialiserBase {
public:
    using DeclareFunc = void (*)(Serialiser<T>& table);

    Serialiser(const char* className, DeclareFunc declare) : SerialiserBase(className), mDeclare(declare) {}

    void Declare() override { mDeclare(*this); }

private:
    DeclareFunc mDeclare;
};

} // namespace hxGame
