#pragma once

#include "hxgame/Console/ConsoleEventHandler.h"
#include "hxgame/Objects/MetaTypeTable.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxgame/Objects/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class IOutputStream;
namespace hxCore {
class IOStream;
}

namespace hxGame {

struct ClassInfo;

// Owns every game object: creates them from classes or object types, keeps them by id and in
// named lists, runs the update, render and debug-render passes over the updated list, destroys
// them in two steps (mark now, remove at the end of the update pass) and reads and writes
// streams of object records. Answers the console command "objmgr".
class ObjectManager : public ConsoleEventHandler {
public:
    using ObjectMap = std::unordered_map<uint32_t, Object*>;

    ObjectManager();
    ~ObjectManager() override;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    static void Initialise(ObjectManager* manager);
    static void Shutdown();
    static ObjectManager* GetInstance();

    // Creation; the deferred flag holds back OnCreate. Empty handles when nothing was created.
    ObjectRef<Object> CreateObject(uint32_t typeId, uint32_t objectId, int deferred);
    ObjectRef<Object> CreateNamedObject(uint32_t typeId, const char* objectName, int deferred);
    ObjectRef<Object> CreateObjectByName(const char* typeName, const char* objectName, int deferred);

    // Called by the Object constructor; false when the id is 0 or taken (the object stays unregistered).
    bool RegisterObject(Object* object);
    uint32_t GetPendingId() const { return mPendingId; }
    const char* GetPendingName() const { return mpPendingName; }

    int ObjectExists(uint32_t id) const;
    Object* GetObjectById(uint32_t id) const;
    ObjectRef<Object> FindObject(uint32_t id) const;
    ObjectRef<Object> FindObjectByName(const char* name) const;
    const ObjectMap& GetObjectMap() const { return mObjects; }
    int GetNumObjects() const { return static_cast<int>(mObjects.size()); }
    int GetNumActiveObjects();
    int GetNumVisibleObjects();

    ObjectList* CreateList(const char* name);
    ObjectList* FindList(const char* name) const;
    int ListExists(const char* name) const;
    void DeleteList(const char* name);
    void AddToList(ObjectList* list, const ObjectRefBase& handle);
    void RemoveFromList(ObjectList* list, const ObjectRefBase& handle);
    void RemoveFromAllLists(const ObjectRefBase& handle);
    void SetListActive(ObjectList* list, int active);
    void EnableUpdate(uint32_t id, int enable);
    void EnableUpdateByName(const char* name, int enable);
    void EnableUpdateList(ObjectList* list, int enable);
    void SetObjectActive(uint32_t id, int active);
    void SetObjectActiveByName(const char* name, int active);

    void DestroyObject(const ObjectRefBase& handle);
    void DestroyObjectById(uint32_t id);
    void DestroyObjectByName(const char* name);
    void DestroyList(ObjectList* list);
    void PurgeDeadObjects();

    void Update(float seconds);
    void Render();
    void DebugRender(float seconds);

    // Streams of object records (room object files, snapshots).
    void ImportObjects(hxCore::IOStream& in, ObjectList* list);
    void ReadObjectProperties(ObjectRef<Object>& handle, hxCore::IOStream& in, uint32_t length);
    uint32_t WriteObject(IOutputStream* out, const Object& object) const;
    uint32_t WriteObjects(IOutputStream* out, ObjectList* list);

    // Object-type files (".omt"); a missing or empty file loads no types.
    void LoadMetaTypes(const char* path);
    void UnloadMetaTypes();

    // Writes the class schema (XML) to a file; 0 when it cannot be written.
    int ExportClassSchema(const char* path) const;

    void SendMessageToObject(uint32_t id, uint32_t a, uint32_t b, uint32_t c);
    void SendMessageToAll(uint32_t a, uint32_t b, uint32_t c);
    void PrintObjects(int activeOnly) const;

    // "objmgr list [active] [class name]" prints object names; "help" prints the command's usage.
    int32_t HandleCommand(Console* console, const char* line, const ConsoleTokens& tokens) override;

private:
    ObjectRef<Object> Create(uint32_t typeId, uint32_t objectId, const char* name, int deferred);
    ObjectRef<Object> CreateFromClass(uint32_t classId, uint32_t objectId, const char* name, int deferred);
    ObjectRef<Object> CreateFromType(uint32_t typeId, uint32_t objectId, const char* name, int deferred);
    void ReadTypeBody(ObjectRef<Object>& handle, const MetaTypeTable::MetaType& type);
    void ImportRecords(hxCore::IOStream& in, uint32_t size, ObjectList* list);
    void PurgeObject(const ObjectRefBase& handle);
    void ReleasePropertyHandles(Object& object) const;

    ObjectMap mObjects;
    std::unordered_map<uint32_t, std::unique_ptr<ObjectList>> mLists;
    void* mpMetaTypeBuffer = nullptr;
    MetaTypeTable mMetaTypes;
    ObjectList* mpObjectList = nullptr;
    ObjectList* mpUpdatedList = nullptr;
    ObjectList* mpDeadList = nullptr;
    uint32_t mPendingId = 0;
    const char* mpPendingName = nullptr;
};

// The live object manager, as game code reaches it.
ObjectManager* GetObjectManager();

} // namespace hxGame
