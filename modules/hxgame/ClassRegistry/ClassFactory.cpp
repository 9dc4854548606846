/*
 * Keeps one record per class, keyed by the CRC32 of its name, and uses the records to fill
 * property tables, build script types and write an XML class list. RegisterClass and
 * AttachSerialiser each fill their part of a record, in either order. Initialise then runs over
 * all records, and walks up the base ids let a class take in its ancestors' methods and schemas.
 */
#include "hxgame/ClassRegistry/ClassFactory.h"

#include "hxcore/filesystem/Streams/FileStream.h"
#include "hxgame/Serialisation/Serialiser.h"

namespace hxGame {

ClassFactory& ClassFactory::GetInstance()
{
    // Built on first use, so static registrars in any source file can call it before main,
    // whatever order they run in.
    static ClassFactory instance;
    return instance;
}

ClassInfo& ClassFactory::FindOrCreate(const char* name)
{
    // Indexing adds an empty slot for an unknown id, so whichever of registration and serialiser
    // comes first makes the record and the other finds it.
    std::unique_ptr<ClassInfo>& slot = mClasses[CRC32String(name)];
    if (!slot)
        slot = std::make_unique<ClassInfo>();
    return *slot;
}

void ClassFactory::RegisterClass(const char* name, const char* baseName, CreateFunc create, LuaRegisterFunc luaRegister,
                                 LuaMethodsFunc luaMethods, const char* category)
{
    ClassInfo& info = FindOrCreate(name);
    info.mpName = name;
    info.mpBaseName = baseName;
    info.mClassId = CRC32String(name);
    info.mBaseClassId = CRC32String(baseName);
    info.mCreate = create;
    info.mLuaRegister = luaRegister;
    info.mLuaMethods = luaMethods;
    info.mpCategory = category != nullptr ? category : "none";
}

void ClassFactory::AttachSerialiser(const char* className, SerialiserBase* serialiser)
{
    FindOrCreate(className).mpSerialiser = serialiser;
}

ClassInfo* ClassFactory::FindClass(uint32_t classId) const
{
    const auto found = mClasses.find(classId);
    return found != mClasses.end() ? found->second.get() : nullptr;
}

void ClassFactory::Initialise()
{
    for (const auto& [id, info] : mClasses) {
        if (info->mpSerialiser != nullptr) {
            // Clearing before declaring keeps a repeated Initialise from adding to the entries of
            // the last one.
            info->mpSerialiser->Clear();
            info->mpSerialiser->Declare();
        }
        if (info->mLuaRegister != nullptr)
            RegisterScriptType(*info);
    }
}

void ClassFactory::DestroyAll()
{
    for (const auto& [id, info] : mClasses)
        if (info->mpSerialiser != nullptr)
            info->mpSerialiser->Clear();
}

void ClassFactory::RegisterScriptType(const ClassInfo& info) const
{
    const int methodsTable = info.mLuaRegister();
    // The class's own methods, then each ancestor's, up to the first ancestor without any.
    bool adding = true;
    WalkChain(&info, [&](const ClassInfo& record) {
        // Once false it stays false: if a class and its grandparent have methods but its parent
        // has none, only the class's own are added.
        adding = adding && record.mLuaMethods != nullptr;
        if (adding)
            record.mLuaMethods(methodsTable);
    });
    // The pop has to wait until the walk is done, because methodsTable is an index into the script
    // stack.
    if (mScriptStackPop != nullptr)
        mScriptStackPop(2);
}

void ClassFactory::WriteClassVariables(const ClassInfo& info, hxCore::IOStream& out) const
{
    // A class without a serialiser is skipped and the walk goes on, unlike the method walk, which
    // stops adding at the first gap.
    WalkChain(&info, [&](const ClassInfo& record) {
        if (record.mpSerialiser != nullptr)
            record.mpSerialiser->WriteSchema(out);
    });
}

void ClassFactory::WriteClassList(hxCore::IOStream& out) const
{
    out.Printf("<ClassList>\n");
    // The map is unordered, so classes come out in no fixed order and a base may follow its
    // derived classes.
    for (const auto& [id, info] : mClasses) {
        if (info->mpName == nullptr)
            continue; // a property table whose class was never registered
        out.Printf("\t<Class Name=\"%s\" Concrete=\"%s\" Base=\"%s\" Metadata=\"%s\">\n", info->mpName, info->mpName,
                   info->mpBaseName, info->mpCategory);
        WriteClassVariables(*info, out);
        out.Printf("\t</Class>\n");
    }
    out.Printf("</ClassList>\n");
}

int ClassFactory::WriteClassList(const char* path) const
{
    hxCore::FileStream file;
    if (!file.OpenWrite(path, 0))
        return 0;
    WriteClassList(file);
    return file.Close();
}

ClassRegistrar::ClassRegistrar(const char* name, const char* baseName, CreateFunc create, LuaRegisterFunc luaRegister,
                               LuaMethodsFunc luaMethods, const char* category)
{
    ClassFactory::GetInstance().RegisterClass(name, baseName, create, luaRegister, luaMethods, category);
}

} // namespace hxGame
