/*
 * Builds object files in memory as little-endian bytes, in two layers. PropertyWriter appends
 * named property records, and RecordFileWriter wraps a finished set of them in an outer record and
 * saves the result. Both only append, so call order is file order, and both return themselves so
 * that calls can be chained.
 */
#include "tools/objects/ObjectWriter.h"

#include "hxcore/Hash.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace hxTools {

namespace {

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Shifting puts the low byte first whatever the host's byte order: 0x11223344 becomes 44 33 22
    // 11.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PutF32(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, bits);
}

void Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

} // namespace

uint32_t NameId(const char* name) { return CRC32String(name); }

// The caller must append exactly size bytes next, or a reader will look for the following record
// in the wrong place.
void PropertyWriter::Header(const char* name, uint32_t size)
{
    PutU32(mBytes, NameId(name));
    PutU32(mBytes, size);
}

PropertyWriter& PropertyWriter::F32(const char* name, float value)
{
    Header(name, 4);
    PutF32(mBytes, value);
    return *this;
}

PropertyWriter& PropertyWriter::S32(const char* name, int32_t value) { return U32(name, static_cast<uint32_t>(value)); }

PropertyWriter& PropertyWriter::U32(const char* name, uint32_t value)
{
    Header(name, 4);
    PutU32(mBytes, value);
    return *this;
}

PropertyWriter& PropertyWriter::Text(const char* name, const char* text, uint32_t size)
{
    Header(name, size);
    // Text of size bytes or more is cut to fit and gets no terminating zero; "abc" in a field of 8
    // gets five zeros.
    const size_t length = std::min<size_t>(std::strlen(text), size);
    mBytes.insert(mBytes.end(), text, text + length);
    mBytes.insert(mBytes.end(), size - length, 0);
    return *this;
}

PropertyWriter& PropertyWriter::Vector(const char* name, float x, float y, float z)
{
    Header(name, 12);
    PutF32(mBytes, x);
    PutF32(mBytes, y);
    PutF32(mBytes, z);
    return *this;
}

// The size word is written as given and need not match the payload.
PropertyWriter& PropertyWriter::Raw(uint32_t nameId, uint32_t sizeWord, const std::vector<uint8_t>& payload)
{
    PutU32(mBytes, nameId);
    PutU32(mBytes, sizeWord);
    Append(mBytes, payload);
    return *this;
}

RecordFileWriter& RecordFileWriter::Add(uint32_t typeId, uint32_t word, const PropertyWriter& properties)
{
    PutU32(mBytes, typeId);
    // The 4 is the word that follows: a single F32 property takes 12 bytes, so the length is 16.
    PutU32(mBytes, static_cast<uint32_t>(4 + properties.Bytes().size()));
    PutU32(mBytes, word);
    Append(mBytes, properties.Bytes());
    return *this;
}

bool RecordFileWriter::Save(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(mBytes.data()), static_cast<std::streamsize>(mBytes.size()));
    // A failed open leaves the stream in a failed state, so the write does nothing and this
    // returns false.
    return static_cast<bool>(file);
}

} // namespace hxTools
