// Object types: creation from a type.
#include "hxgame/Objects/ObjectManager.h"

#include "hxcore/filesystem/Streams/MemStream.h"

#include <vector>

namespace hxGame {

ObjectRef<Object> ObjectManager::CreateFromType(uint32_t typeId, uint32_t objectId, const char* name, int deferred)
{
    // A type may be based on another type; the innermost type's properties go in first.
    std::vector<const MetaTypeTable::MetaType*> chain;
    uint32_t baseId = typeId;
    while (const MetaTypeTable::MetaType* type = mMetaTypes.Find(baseId)) {
        chain.push_back(type);
        baseId = MetaTypeTable::GetBaseId(*type);
    }
    ObjectRef<Object> handle = CreateFromClass(baseId, objectId, name, 1);
    if (handle.GetPointer() == nullptr)
        return {};
    for (auto type = chain.rbegin(); type != chain.rend(); ++type)
        ReadTypeBody(handle, **type);
    if (name != nullptr)
        handle->SetName(name);
    handle->SetMetaTypeId(typeId);
    if (!deferred)
        handle->OnCreate();
    return handle;
}

void ObjectManager::ReadTypeBody(ObjectRef<Object>& handle, const MetaTypeTable::MetaType& type)
{
    hxCore::MemStream body;
    body.Open(type.mpBody, type.mSize, 0);
    body.Seek(4, 0); // past the base id
    ReadObjectProperties(handle, body, type.mSize - 4);
}

} // namespace hxGame
