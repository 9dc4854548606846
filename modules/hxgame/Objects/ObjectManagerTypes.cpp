// Object types: creation from a type, and loading of object-type files (".omt").
#include "hxgame/Objects/ObjectManager.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/Streams/MemStream.h"

#include <vector>

namespace hxGame {

ObjectRef<Object> ObjectManager::CreateFromType(uint32_t typeId, uint32_t objectId, const char* name, int deferred)
{
    // A type may be based on another type; the innermost type's properties go in first.
    std::vector<const MetaTypeTable::MetaType*> chain;
    uint32_t baseId = typeId;
    // A plain class id matches no type, so the chain stays empty and the id is used as the class.
    // For type A based on B, based on class C, the chain is A, B and baseId ends as C; reading it
    // backwards lets A override B.
    while (const MetaTypeTable::MetaType* type = mMetaTypes.Find(baseId)) {
        chain.push_back(type);
        baseId = MetaTypeTable::GetBaseId(*type);
    }
    // Created deferred, so that OnCreate sees the properties of the types.
    ObjectRef<Object> handle = CreateFromClass(baseId, objectId, name, 1);
    if (handle.GetPointer() == nullptr)
        return {};
    for (auto type = chain.rbegin(); type != chain.rend(); ++type)
        ReadTypeBody(handle, **type);
    // A type body may carry a name property, so the requested name is set again after the bodies.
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
    // The properties after the base id have the same layout as in an object record. The size must
    // be at least 4, or the subtraction below wraps.
    body.Seek(4, 0); // past the base id
    ReadObjectProperties(handle, body, type.mSize - 4);
}

void ObjectManager::LoadMetaTypes(const char* path)
{
    FileManager& files = FileManager::GetInstance();
    if (!files.FileExists(path))
        return;
    // A missing or empty file leaves the loaded types in place, while a failed read further down
    // leaves none.
    const int32_t size = files.GetFileSize(path);
    if (size <= 0)
        return;
    UnloadMetaTypes(); // a second load replaces the first
    void* buffer = nullptr;
    uint32_t delivered = 0;
    if (!files.LoadFile(path, &buffer, 0, 16, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  Object-type file \"%s\" could not be read.\n", path);
        return;
    }
    if (!mMetaTypes.Load(static_cast<uint8_t*>(buffer), delivered)) {
        files.UnloadFile(&buffer);
        return;
    }
    mpMetaTypeBuffer = buffer;
}

void ObjectManager::UnloadMetaTypes()
{
    if (mpMetaTypeBuffer == nullptr)
        return;
    // The table is emptied before the buffer it was loaded from is freed.
    mMetaTypes.Clear();
    FileManager::GetInstance().UnloadFile(&mpMetaTypeBuffer);
}

} // namespace hxGame
