/*
 * Hashes a property's name into its id and puts the record header before the payload that
 * subclasses write.
 */
#include "hxgame/Serialisation/SerialiseVariable.h"

#include "hxcore/Hash.h"
#include "hxcore/filesystem/Streams/IOStream.h"

namespace hxGame {

// Only the pointers are kept, so both strings must outlive the property.
SerialiseVariable::SerialiseVariable(const char* name, const char* metadata)
    : mpName(name), mpMetadata(metadata), mNameId(CRC32String(name))
{
}

uint32_t SerialiseVariable::Write(const Object& object, IOutputStream* out) const
{
    const uint32_t size = GetPayloadSize();
    if (out != nullptr) {
        out->WriteU32(mNameId);
        out->WriteU32(size);
        WritePayload(object, *out);
    }
    // The two 32-bit header words add 8: a 12-byte payload returns 20.
    return size + 8;
}

} // namespace hxGame
