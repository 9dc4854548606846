// The object manager's reading and writing of object records and object-type files.
#include "hxgame/Objects/ObjectManager.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Serialisation/Serialiser.h"

#include <climits>
#include <unordered_set>
#include <vector>

namespace hxGame {

namespace {

// Seek takes a signed 32-bit offset, so a longer skip goes in steps: 3,000,000,000 bytes move as
// 2,147,483,647 and then 852,516,353.
void Skip(hxCore::IOStream& in, uint32_t bytes)
{
    while (bytes > 0) {
        const uint32_t step = bytes < INT_MAX ? bytes : INT_MAX;
        in.Seek(static_cast<int32_t>(step), 1);
        bytes -= step;
    }
}

// The property tables of a class and its ancestors, most derived first.
std::vector<const SerialiserBase*> ChainTables(const ClassInfo* info)
{
    std::vector<const SerialiserBase*> tables;
    ClassFactory::GetInstance().WalkChain(info, [&](const ClassInfo& record) {
        // Classes without a property table are left out, so FindProperty needs no null check.
        if (record.mpSerialiser != nullptr)
            tables.push_back(record.mpSerialiser);
    });
    return tables;
}

// The first table that declares the id wins, so a derived class's property hides an ancestor's
// with the same id.
const SerialiseVariable* FindProperty(const std::vector<const SerialiserBase*>& tables, uint32_t nameId)
{
    for (const SerialiserBase* table : tables)
        if (const SerialiseVariable* variable = table->Find(nameId))
            return variable;
    return nullptr;
}

// Checks that the records from the current position to the end frame each other exactly.
// Returns the bytes they take, or -1 (logged) when they don't fit.
int64_t MeasureRecords(hxCore::IOStream& in)
{
    const int32_t start = in.Tell();
    // The size comes from seeking to the end and back, so the stream must be seekable. The start
    // position is restored again before returning, where ImportRecords begins to read.
    in.Seek(0, 2);
    const int32_t end = in.Tell();
    in.Seek(start, 0);
    const uint32_t size = end > start ? static_cast<uint32_t>(end - start) : 0;
    uint32_t remaining = size;
    int64_t result = size;
    while (remaining > 0) {
        uint32_t typeId = 0;
        uint32_t length = 0;
        // The smallest record is 12 bytes: type id, length and object id, with no properties.
        if (remaining < 12) {
            hxCore::Print("ERROR!  Object stream: %u stray bytes at its end; import refused.\n", remaining);
            result = -1;
            break;
        }
        in.ReadU32(typeId);
        in.ReadU32(length);
        remaining -= 8;
        // The length counts the object id and the properties, but not the type id or itself. With
        // 40 bytes left, 32 remain after these two words: a length of 32 ends the stream exactly,
        // 33 is refused.
        if (length < 4 || length > remaining) {
            hxCore::Print("ERROR!  Object stream: record of type 0x%x has length %u with %u bytes left; "
                          "import refused.\n",
                          typeId, length, remaining);
            result = -1;
            break;
        }
        Skip(in, length);
        remaining -= length;
    }
    in.Seek(start, 0);
    return result;
}

} // namespace

// The framing of the whole stream is checked before the first object is created, so a badly framed
// stream changes nothing.
void ObjectManager::ImportObjects(hxCore::IOStream& in, ObjectList* list)
{
    const int64_t size = MeasureRecords(in);
    if (size >= 0)
        ImportRecords(in, static_cast<uint32_t>(size), list);
}

void ObjectManager::ImportRecords(hxCore::IOStream& in, uint32_t size, ObjectList* list)
{
    // Every object of the import exists with its properties before any of them runs OnCreate.
    std::vector<ObjectRef<Object>> imported;
    std::unordered_set<uint32_t> importedIds;
    while (size > 0) {
        uint32_t typeId = 0;
        uint32_t length = 0;
        uint32_t objectId = 0;
        in.ReadU32(typeId);
        in.ReadU32(length);
        in.ReadU32(objectId);
        // This cannot wrap, because MeasureRecords has already proved that every record fits in
        // the size. A call with an unmeasured size would lose that guarantee.
        size -= 8 + length;
        // An object already registered is reused as it is, whatever the record's type; a destroyed one
        // awaiting its purge is replaced by a new object instead.
        ObjectRef<Object> handle;
        if (objectId == 0) {
            hxCore::Print("ERROR!  Object stream: record of type 0x%x has object id 0; record skipped.\n", typeId);
        } else {
            handle = FindObject(objectId);
            if (handle.GetPointer() == nullptr || handle->IsDead())
                handle = CreateObject(typeId, objectId, 1);
            if (handle.GetPointer() == nullptr)
                hxCore::Print("ERROR!  Object stream: object 0x%x has unknown type 0x%x; record skipped.\n", objectId,
                              typeId);
        }
        if (handle.GetPointer() == nullptr) {
            // The object id is part of the length and has been read, so 4 bytes fewer are left to
            // skip.
            Skip(in, length - 4);
            continue;
        }
        // An id may appear in several records. Each record's properties are read into the object,
        // later ones over earlier ones, but it is listed once here so OnCreate runs once per
        // import.
        if (importedIds.insert(objectId).second)
            imported.push_back(handle);
        if (list != nullptr)
            AddToList(list, handle);
        ReadObjectProperties(handle, in, length - 4);
    }
    // Objects that existed before the import are listed too and get OnCreate as well. The dead
    // check is made just before each call, since an earlier OnCreate may have destroyed a later
    // object.
    for (ObjectRef<Object>& handle : imported)
        if (!handle->IsDead())
            handle->OnCreate();
}

// Uses up exactly the given length on each path, as long as ReadPayload reads the size its
// property reports. ImportRecords depends on this to find the next record. Type bodies are read
// through here too.
void ObjectManager::ReadObjectProperties(ObjectRef<Object>& handle, hxCore::IOStream& in, uint32_t length)
{
    Object* object = handle.Get();
    if (object == nullptr) {
        Skip(in, length);
        return;
    }
    const ClassInfo* info = ClassFactory::GetInstance().FindClass(object->GetClassId());
    const std::vector<const SerialiserBase*> tables = ChainTables(info);
    uint32_t remaining = length;
    // A property is a name id, a payload size and the payload, so a 4-byte value takes 12 bytes.
    // Fewer than 8 bytes cannot hold another header.
    while (remaining >= 8) {
        uint32_t nameId = 0;
        uint32_t size = 0;
        in.ReadU32(nameId);
        in.ReadU32(size);
        remaining -= 8;
        // With a size that overruns the record there is no way to find the next property, so
        // reading stops. Properties read before this one keep their new values.
        if (size > remaining) {
            hxCore::Print("ERROR!  Property 0x%x of object 0x%x needs %u bytes, %u left in its record; rest skipped.\n",
                          nameId, object->GetId(), size, remaining);
            break;
        }
        remaining -= size;
        // Properties no class of the object declares are passed over by their size.
        const SerialiseVariable* variable = FindProperty(tables, nameId);
        if (variable == nullptr) {
            Skip(in, size);
        } else if (variable->GetPayloadSize() != size) {
            hxCore::Print("ERROR!  Property \"%s\" of object 0x%x holds %u bytes, its kind %u; skipped.\n",
                          variable->GetName(), object->GetId(), size, variable->GetPayloadSize());
            Skip(in, size);
        } else {
            // The sizes are equal here, so the typed read ends where the next property starts.
            variable->ReadPayload(*object, in);
        }
    }
    if (remaining > 0) {
        if (remaining < 8)
            hxCore::Print("ERROR!  Object 0x%x: %u stray bytes at the end of its record; skipped.\n", object->GetId(),
                          remaining);
        Skip(in, remaining);
    }
}

// Works in two passes because the length comes before the properties: the first pass only adds up
// sizes, the second writes. A null stream stops after the first, which lets a caller measure. For
// 24 bytes of properties the length field says 28 and the return value is 36.
uint32_t ObjectManager::WriteObject(IOutputStream* out, const Object& object) const
{
    const ClassFactory& classes = ClassFactory::GetInstance();
    const ClassInfo* info = classes.FindClass(object.GetClassId());
    uint32_t total = 0;
    classes.WalkChain(info, [&](const ClassInfo& record) {
        if (record.mpSerialiser != nullptr)
            total += record.mpSerialiser->Write(nullptr, object);
    });
    if (out != nullptr) {
        // An object made from an object type is stored under that type's id, so an import creates
        // it from the type again; others are stored under their class id.
        const uint32_t typeId = object.GetMetaTypeId() != 0 ? object.GetMetaTypeId() : object.GetClassId();
        out->WriteU32(typeId);
        out->WriteU32(total + 4);
        out->WriteU32(object.GetId());
        // Must visit the same tables as the sizing pass, or the length already written would not
        // match.
        classes.WalkChain(info, [&](const ClassInfo& record) {
            if (record.mpSerialiser != nullptr)
                record.mpSerialiser->Write(out, object);
        });
    }
    return total + 12;
}

// A null list means every object the manager holds. Handles that resolve to no object are passed
// over, and a null stream gives the total size without writing.
uint32_t ObjectManager::WriteObjects(IOutputStream* out, ObjectList* list)
{
    uint32_t total = 0;
    const auto write = [&](const Object& object) {
        if (object.IsSerialisable() && !object.IsDead())
            total += WriteObject(out, object);
    };
    if (list != nullptr) {
        list->Walk([&](ObjectRef<Object>& handle) {
            if (const Object* object = handle.Get())
                write(*object);
        });
    } else {
        for (const auto& [id, object] : mObjects)
            write(*object);
    }
    return total;
}

} // namespace hxGame
