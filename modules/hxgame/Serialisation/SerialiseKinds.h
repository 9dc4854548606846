/*
 * Describes how single fields of an object are read from a stream, written to one and declared in
 * a text schema. The object manager looks a property up by name id, compares GetPayloadSize with
 * the stored size and calls ReadPayload only when they agree, so each kind must read and write
 * exactly the size it reports. Shared base templates do the transfer, and the final classes mostly
 * add the schema line. Defaults and limits go to the schema alone: they are neither put into the
 * object nor enforced on what is read.
 */
#pragma once

#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxcore/maths/Colour.h"
#include "hxcore/maths/Vector3.h"
#include "hxgame/Objects/ObjectRef.h"
#include "hxgame/Serialisation/SerialiseVariable.h"

#include <cstdint>

// The property kinds a class declares in its declare function. Each names the field through a
// member pointer of the declaring class T, so reads and writes go through the object's real type.
namespace hxGame {

namespace SerialiseDetail {
// The overloads let SerialiseValue choose the stream call from the field's type. A field type
// without an overload here does not compile.
inline void ReadValue(IInputStream& in, float& value) { in.ReadFloat(value); }
inline void ReadValue(IInputStream& in, int32_t& value) { in.ReadS32(value); }
inline void ReadValue(IInputStream& in, uint32_t& value) { in.ReadU32(value); }
inline void WriteValue(IOutputStream& out, float value) { out.WriteFloat(value); }
inline void WriteValue(IOutputStream& out, int32_t value) { out.WriteS32(value); }
inline void WriteValue(IOutputStream& out, uint32_t value) { out.WriteU32(value); }

// The top byte is red and the lowest alpha: 0x11223344 gives r 0x11, g 0x22, b 0x33, a 0x44. Each
// cast keeps only the low 8 bits of the shifted word.
inline Colour ColourFromWord(uint32_t word)
{
    return Colour(static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                  static_cast<uint8_t>(word));
}
// The exact inverse of ColourFromWord. The channels are widened to unsigned before shifting, since
// a red of 0x80 or more would reach the sign bit of an int.
inline uint32_t WordFromColour(const Colour& colour)
{
    return static_cast<uint32_t>(colour.r) << 24 | static_cast<uint32_t>(colour.g) << 16 |
           static_cast<uint32_t>(colour.b) << 8 | colour.a;
}

// Reads an N-byte text field and terminates it, whatever the file held.
void ReadText(IInputStream& in, char* text, uint32_t size);
// Writes one Enum element for each name and value in the list; a null list writes none.
void WriteEnumPairs(hxCore::IOStream& out, const char* list);
} // namespace SerialiseDetail

// A field holding one 4-byte value.
template <class T, class V>
class SerialiseValue : public SerialiseVariable {
public:
    SerialiseValue(const char* name, V T::*field, const char* metadata)
        : SerialiseVariable(name, metadata), mField(field)
    {
    }

    // Holds for each type that ReadValue accepts. A new overload of another width would need its
    // own size here.
    uint32_t GetPayloadSize() const override { return 4; }
    void ReadPayload(Object& object, IInputStream& in) const override
    {
        // The downcast is unchecked, so the object must be a T or derived from it. The object
        // manager ensures this by taking its tables from the object's own class chain.
        SerialiseDetail::ReadValue(in, static_cast<T&>(object).*mField);
    }
    void WritePayload(const Object& object, IOutputStream& out) const override
    {
        SerialiseDetail::WriteValue(out, static_cast<const T&>(object).*mField);
    }

private:
    // An offset into T rather than an address, so one property serves every object of the class.
    V T::*mField;
};

// A number with a default and limits for the schema.
template <class T, class V>
class SerialiseType : public SerialiseValue<T, V> {
public:
    // The value arguments run default, minimum, maximum. All three share the field's type, so a
    // swapped order still compiles.
    SerialiseType(const char* name, V T::*field, V defaultValue, V minimum, V maximum, const char* metadata)
        : SerialiseValue<T, V>(name, field, metadata), mDefault(defaultValue), mMinimum(minimum), mMaximum(maximum)
    {
    }

protected:
    // Used by the schema line only; a value read from a stream is stored as it is, even outside
    // the limits.
    V mDefault;
    V mMinimum;
    V mMaximum;
};

template <class T>
class Serialise_F32 final : public SerialiseType<T, float> {
public:
    using SerialiseType<T, float>::SerialiseType;
    // The "%f" format prints six decimals, so 0.25 appears as 0.250000 and limits below 0.0000005
    // in size appear as zero. Members need "this->" because the base class depends on T.
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Float\" Min=\"%f\" Max=\"%f\" Default=\"%f\" Metadata=\"%s\"/>\n",
                   this->GetName(), this->mMinimum, this->mMaximum, this->mDefault, this->GetMetadata());
    }
};

template <class T>
class Serialise_S32 final : public SerialiseType<T, int32_t> {
public:
    using SerialiseType<T, int32_t>::SerialiseType;
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Int\" Min=\"%d\" Max=\"%d\" Default=\"%d\" Metadata=\"%s\"/>\n",
                   this->GetName(), this->mMinimum, this->mMaximum, this->mDefault, this->GetMetadata());
    }
};

template <class T>
class Serialise_BOOL final : public SerialiseValue<T, int32_t> {
public:
    // The field is a full 4-byte integer and is not normalised: a stored 2 is read as 2 and
    // written back as 2.
    Serialise_BOOL(const char* name, int32_t T::*field, int32_t defaultValue, const char* metadata)
        : SerialiseValue<T, int32_t>(name, field, metadata), mDefault(defaultValue)
    {
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Bool\" Default=\"%s\" Metadata=\"%s\"/>\n", this->GetName(),
                   mDefault != 0 ? "true" : "false", this->GetMetadata());
    }

private:
    int32_t mDefault;
};

// An integer chosen from named values; the list alternates names and values, comma-separated.
template <class T>
class Serialise_ENUM final : public SerialiseValue<T, int32_t> {
public:
    // The default is given by name, not by value, and is not checked against the list.
    Serialise_ENUM(const char* name, int32_t T::*field, const char* defaultName, const char* metadata, const char* list)
        : SerialiseValue<T, int32_t>(name, field, metadata), mpDefaultName(defaultName), mpList(list)
    {
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        // This element is left open, unlike those of the other kinds, because the Enum elements go
        // inside it; it is closed after the pairs.
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Enum\" Default=\"%s\" Metadata=\"%s\">\n", this->GetName(),
                   mpDefaultName, this->GetMetadata());
        SerialiseDetail::WriteEnumPairs(out, mpList);
        out.Printf("\t\t</Variable>\n");
    }

private:
    // Both pointers are kept without copying the text, so the strings must live as long as the
    // property. String literals do.
    const char* mpDefaultName;
    const char* mpList;
};

// A class id; the declared class name only feeds the schema.
template <class T>
class Serialise_CLASSID final : public SerialiseValue<T, uint32_t> {
public:
    // Only the id is read and written, and no check is made that it names a registered class or
    // one derived from className.
    Serialise_CLASSID(const char* name, uint32_t T::*field, const char* className, const char* metadata)
        : SerialiseValue<T, uint32_t>(name, field, metadata), mpClassName(className)
    {
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Class\" ClassType=\"%s\" Metadata=\"%s\"/>\n", this->GetName(),
                   mpClassName, this->GetMetadata());
    }

private:
    const char* mpClassName;
};

// A fixed-size text buffer, stored whole.
template <class T, uint32_t N>
class SerialiseArray : public SerialiseVariable {
public:
    // The field must be an array of exactly N characters; any other length fails to compile, so
    // the size reported below always matches the buffer.
    SerialiseArray(const char* name, char (T::*field)[N], const char* defaultText, const char* metadata)
        : SerialiseVariable(name, metadata), mField(field), mpDefault(defaultText)
    {
    }

    // Changing N changes the stored form: after growing a field from 32 to 64, the reader logs old
    // 32-byte payloads and skips them, leaving the field as it was.
    uint32_t GetPayloadSize() const override { return N; }
    void ReadPayload(Object& object, IInputStream& in) const override
    {
        SerialiseDetail::ReadText(in, static_cast<T&>(object).*mField, N);
    }
    void WritePayload(const Object& object, IOutputStream& out) const override
    {
        // The bytes after the terminator are written too, which keeps the payload at N bytes
        // however short the text is.
        out.Write(static_cast<const T&>(object).*mField, N);
    }

protected:
    // Shared by the asset and string kinds, which differ only in the type word. The default text
    // goes through "%s", so it must not be null.
    void WriteSchemaLine(hxCore::IOStream& out, const char* type) const
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"%s\" Length=\"%d\" Default=\"%s\" Metadata=\"%s\"/>\n", GetName(),
                   type, static_cast<int>(N), mpDefault, GetMetadata());
    }

private:
    char (T::*mField)[N];
    const char* mpDefault;
};

// Assets are fixed at 64 bytes, so a path may have up to 63 characters before the terminator.
template <class T>
class Serialise_ASSET final : public SerialiseArray<T, 64> {
public:
    using SerialiseArray<T, 64>::SerialiseArray;
    void WriteSchema(hxCore::IOStream& out) const override { this->WriteSchemaLine(out, "Asset"); }
};

template <class T, uint32_t N>
class Serialise_STRING final : public SerialiseArray<T, N> {
    // Other lengths stop the build. One byte goes to the terminator, so the two sizes hold up to
    // 31 and 7 characters.
    static_assert(N == 32 || N == 8, "strings are 32 or 8 characters");

public:
    using SerialiseArray<T, N>::SerialiseArray;
    void WriteSchema(hxCore::IOStream& out) const override { this->WriteSchemaLine(out, "String"); }
};

// A Vector3 field stored as x, y, z floats.
template <class T>
class SerialiseVector : public SerialiseVariable {
public:
    SerialiseVector(const char* name, Vector3 T::*field, const char* metadata)
        : SerialiseVariable(name, metadata), mField(field)
    {
    }

    // Three 4-byte floats, whatever the size of Vector3 in memory, because the components are
    // transferred one by one.
    uint32_t GetPayloadSize() const override { return 12; }
    void ReadPayload(Object& object, IInputStream& in) const override
    {
        // A reference, so that the reads land in the object and not in a copy. The order must stay
        // the same as in WritePayload.
        Vector3& value = static_cast<T&>(object).*mField;
        in.ReadFloat(value.x);
        in.ReadFloat(value.y);
        in.ReadFloat(value.z);
    }
    void WritePayload(const Object& object, IOutputStream& out) const override
    {
        const Vector3& value = static_cast<const T&>(object).*mField;
        out.WriteFloat(value.x);
        out.WriteFloat(value.y);
        out.WriteFloat(value.z);
    }

protected:
    // The semantic is a label in the schema; position and bounds fields are read and written just
    // like a plain vector.
    void WriteSemanticLine(hxCore::IOStream& out, const char* semantic) const
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Vector\" Semantic=\"%s\" Metadata=\"%s\"/>\n", GetName(), semantic,
                   GetMetadata());
    }

private:
    Vector3 T::*mField;
};

template <class T>
class Serialise_VECTOR3 final : public SerialiseVector<T> {
public:
    // The three floats are the default shown in the schema, and the field itself is not set from
    // them.
    Serialise_VECTOR3(const char* name, Vector3 T::*field, float x, float y, float z, const char* metadata)
        : SerialiseVector<T>(name, field, metadata), mX(x), mY(y), mZ(z)
    {
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Vector\" X=\"%f\" Y=\"%f\" Z=\"%f\" Metadata=\"%s\"/>\n",
                   this->GetName(), mX, mY, mZ, this->GetMetadata());
    }

private:
    float mX;
    float mY;
    float mZ;
};

template <class T>
class Serialise_POSITION final : public SerialiseVector<T> {
public:
    using SerialiseVector<T>::SerialiseVector;
    void WriteSchema(hxCore::IOStream& out) const override { this->WriteSemanticLine(out, "POSITION"); }
};

template <class T>
class Serialise_BOUNDS final : public SerialiseVector<T> {
public:
    using SerialiseVector<T>::SerialiseVector;
    void WriteSchema(hxCore::IOStream& out) const override { this->WriteSemanticLine(out, "BOUNDS"); }
};

// A Colour field stored as the word 0xRRGGBBAA.
template <class T>
class Serialise_COLOUR final : public SerialiseVariable {
public:
    // The default channels are floats, while the stored colour has 8 bits per channel. They are
    // printed as given, without conversion.
    Serialise_COLOUR(const char* name, Colour T::*field, float r, float g, float b, float a, const char* metadata)
        : SerialiseVariable(name, metadata), mField(field), mR(r), mG(g), mB(b), mA(a)
    {
    }

    uint32_t GetPayloadSize() const override { return 4; }
    void ReadPayload(Object& object, IInputStream& in) const override
    {
        // Starts at zero so that the colour is built from a defined word even if the read stores
        // nothing.
        uint32_t word = 0;
        in.ReadU32(word);
        static_cast<T&>(object).*mField = SerialiseDetail::ColourFromWord(word);
    }
    void WritePayload(const Object& object, IOutputStream& out) const override
    {
        out.WriteU32(SerialiseDetail::WordFromColour(static_cast<const T&>(object).*mField));
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"Colour\" R=\"%f\" G=\"%f\" B=\"%f\" A=\"%f\" Metadata=\"%s\"/>\n",
                   GetName(), mR, mG, mB, mA, GetMetadata());
    }

private:
    Colour T::*mField;
    float mR;
    float mG;
    float mB;
    float mA;
};

// A reference to another object, stored as its id and resolved on first use.
template <class T, class R>
class Serialise_OBJREF final : public SerialiseVariable {
public:
    // Here className is the text for the schema only; nothing compares it with R, so the two must
    // be kept in agreement by hand.
    Serialise_OBJREF(const char* name, ObjectRef<R> T::*field, const char* className, const char* metadata)
        : SerialiseVariable(name, metadata), mField(field), mpClassName(className)
    {
    }

    uint32_t GetPayloadSize() const override { return 4; }
    void ReadPayload(Object& object, IInputStream& in) const override
    {
        uint32_t id = 0;
        in.ReadU32(id);
        // Drops whatever the handle held: a stale pointer must not outlive the new id.
        (static_cast<T&>(object).*mField).SetId(id);
    }
    // Needs only the id, so a reference that was never resolved, or whose object is gone, is still
    // written unchanged.
    void WritePayload(const Object& object, IOutputStream& out) const override
    {
        out.WriteU32((static_cast<const T&>(object).*mField).GetId());
    }
    void ReleaseHandle(Object& object) const override
    {
        ObjectRef<R>& handle = static_cast<T&>(object).*mField;
        // Setting the handle to its own id drops the pointer and its reference but keeps the id,
        // so a later use can look the object up again. The id is passed by value and so survives
        // the reset inside SetId.
        handle.SetId(handle.GetId());
    }
    void WriteSchema(hxCore::IOStream& out) const override
    {
        out.Printf("\t\t<Variable Name=\"%s\" Type=\"ObjRef\" ClassType=\"%s\" Metadata=\"%s\"/>\n", GetName(),
                   mpClassName, GetMetadata());
    }

private:
    ObjectRef<R> T::*mField;
    const char* mpClassName;
};

// The root's object name, read through SetName so the name stays terminated.
class Serialise_NAME final : public SerialiseVariable {
public:
    using SerialiseVariable::SerialiseVariable;
    // The name is reached through the object's accessors instead of a member pointer, so this kind
    // needs no template parameter and its code can live in the source file.
    uint32_t GetPayloadSize() const override;
    void ReadPayload(Object& object, IInputStream& in) const override;
    void WritePayload(const Object& object, IOutputStream& out) const override;
    void WriteSchema(hxCore::IOStream& out) const override;
};

} // namespace hxGame
