#pragma once

#include <cstdint>

class IInputStream;
class IOutputStream;
namespace hxCore {
class IOStream;
}

namespace hxGame {

class Object;

// One serialisable property of a class: a named field of a fixed kind. Stored as a property
// record: name id, payload size, payload. Defaults and limits only feed the class schema.
class SerialiseVariable {
public:
    SerialiseVariable(const char* name, const char* metadata);
    virtual ~SerialiseVariable() = default;
    SerialiseVariable(const SerialiseVariable&) = delete;
    SerialiseVariable& operator=(const SerialiseVariable&) = delete;

    const char* GetName() const { return mpName; }
    uint32_t GetNameId() const { return mNameId; }

    // The payload size every record of this kind carries.
    virtual uint32_t GetPayloadSize() const = 0;
    // Reads exactly GetPayloadSize bytes into the object's field.
    virtual void ReadPayload(Object& object, IInputStream& in) const = 0;
    virtual void WritePayload(const Object& object, IOutputStream& out) const = 0;
    virtual void WriteSchema(hxCore::IOStream& out) const = 0;
    // Drops the reference an object-handle field holds (keeping its id); other kinds hold none.
    virtual void ReleaseHandle(Object&) const {}

    // Writes the whole property record; returns its size. A null stream only measures.
    uint32_t Write(const Object& object, IOutputStream* out) const;

protected:
    // Properties declared without metadata write an empty text.
    const char* GetMetadata() const { return mpMetadata != nullptr ? mpMetadata : ""; }

private:
    const char* mpName;
    const char* mpMetadata;
    uint32_t mNameId;
};

} // namespace hxGame
