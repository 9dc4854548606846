#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hxTools {

// The property records of one object: {name id, payload size, payload}, little-endian.
class PropertyWriter {
public:
    PropertyWriter& F32(const char* name, float value);
    // Integers, flags and enumerations.
    PropertyWriter& S32(const char* name, int32_t value);
    // Object references, class ids and colour words (0xRRGGBBAA).
    PropertyWriter& U32(const char* name, uint32_t value);
    // A text buffer of the given size (64 for names and assets, 32 or 8 for strings), zero-padded.
    PropertyWriter& Text(const char* name, const char* text, uint32_t size);
    PropertyWriter& Vector(const char* name, float x, float y, float z);
    // Any record, for data that breaks the rules on purpose.
    PropertyWriter& Raw(uint32_t nameId, uint32_t sizeWord, const std::vector<uint8_t>& payload);

    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    void Header(const char* name, uint32_t size);

    std::vector<uint8_t> mBytes;
};

// Records {id, length, word, property records}, where length counts the word and the property
// records. The same layout serves both object files:
// - room object files (".hxo") and snapshots: {type id, length, object id, properties};
// - object-type files (".omt"): {type id, body size, base id, properties}, where the base id is a
//   class id or the id of another object type.
class RecordFileWriter {
public:
    RecordFileWriter& Add(uint32_t typeId, uint32_t word, const PropertyWriter& properties);
    const std::vector<uint8_t>& Bytes() const { return mBytes; }
    bool Save(const std::string& path) const;

private:
    std::vector<uint8_t> mBytes;
};

using ObjectFileWriter = RecordFileWriter;
using ObjectTypeFileWriter = RecordFileWriter;

// The name id of a class, type, object or property name.
uint32_t NameId(const char* name);

} // namespace hxTools
