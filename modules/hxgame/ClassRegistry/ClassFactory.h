#pragma once

#include "hxcore/Hash.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace hxCore {
class IOStream;
}

namespace hxGame {

class Object;
class SerialiserBase;

using CreateFunc = Object* (*)();
// Builds the class's script type; returns the stack index of its methods table.
using LuaRegisterFunc = int (*)();
// Adds the class's own methods to a methods table.
using LuaMethodsFunc = void (*)(int methodsTable);
// Pops values the register functions left on the script stack.
using ScriptStackPopFunc = void (*)(int count);

// What the registry knows of one class. Names are the registrar's texts, not copies.
struct ClassInfo {
    const char* mpName = nullptr;
    const char* mpBaseName = nullptr;
    uint32_t mClassId = 0;
    uint32_t mBaseClassId = 0;
    int mLiveInstances = 0;
    const char* mpCategory = nullptr;
    CreateFunc mCreate = nullptr;
    LuaRegisterFunc mLuaRegister = nullptr;
    LuaMethodsFunc mLuaMethods = nullptr;
    SerialiserBase* mpSerialiser = nullptr;
};

// The registry of every game class by class id. Records are filled by static registrars
// before main and live until exit, so object managers may come and go in one process.
class ClassFactory {
public:
    static ClassFactory& GetInstance();

    void RegisterClass(const char* name, const char* baseName, CreateFunc create, LuaRegisterFunc luaRegister,
                       LuaMethodsFunc luaMethods, const char* category);
    void AttachSerialiser(const char* className, SerialiserBase* serialiser);
    ClassInfo* FindClass(uint32_t classId) const;

    // Fills every property table (again, for a later manager) and builds the script types.
    void Initialise();
    // Empties every property table. The records stay: static registrars made them, and a later
    // manager needs them.
    void DestroyAll();
    // The scripting layer installs this to pop the two tables each register function leaves.
    void SetScriptStackPop(ScriptStackPopFunc pop) { mScriptStackPop = pop; }

    // Calls visit with the record and each of its ancestors, most derived first.
    template <class Visit>
    void WalkChain(const ClassInfo* info, Visit&& visit) const
    {
        // The step bound stops a registry whose bases loop back on themselves.
        for (size_t steps = 0; info != nullptr && steps < mClasses.size(); ++steps) {
            visit(*info);
            if (info->mBaseClassId == kRootBaseId)
                return;
            info = FindClass(info->mBaseClassId);
        }
    }

    void WriteClassVariables(const ClassInfo& info, hxCore::IOStream& out) const;
    void WriteClassList(hxCore::IOStream& out) const;
    // The same into a file; the result of closing it, or 0 when it cannot be opened.
    int WriteClassList(const char* path) const;

    // The base name of the root class; no class has it, so it ends every walk up a chain.
    static constexpr uint32_t kRootBaseId = CRC32String("ABC");

private:
    ClassFactory() = default;
    ClassInfo& FindOrCreate(const char* name);
    void RegisterScriptType(const ClassInfo& info) const;

    std::unordered_map<uint32_t, std::unique_ptr<ClassInfo>> mClasses;
    ScriptStackPopFunc mScriptStackPop = nullptr;
};

// One static per class: registers the class before main.
class ClassRegistrar {
public:
    ClassRegistrar(const char* name, const char* baseName, CreateFunc create, LuaRegisterFunc luaRegister,
                   LuaMethodsFunc luaMethods, const char* category);
};

} // namespace hxGame
