/*
 * Mounts a pack and its texture pack by name and pushes a search path for them, then undoes this
 * from the record that LoadPakPair returned. The caller owns that record and hands it to
 * UnloadPakPair, which deletes it.
 */
#include "Level/PakPair.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"

#include <new>

namespace {

PackFile* LoadIfPresent(const std::string& path, uint32_t alignment, int heap)
{
    FileManager& files = FileManager::GetInstance();
    // A missing or empty file gives null without a load attempt, so a pair may hold one pack, both
    // or neither.
    if (!files.FileExists(path.c_str()) || files.GetFileSize(path.c_str()) <= 0)
        return nullptr;
    return ResourceManager::GetInstance().LoadPackFile(path.c_str(), 1, alignment, heap);
}

} // namespace

PakPair* LoadPakPair(const char* name, const char* searchName)
{
    auto* pair = new (std::nothrow) PakPair;
    if (pair == nullptr)
        return nullptr;
    pair->mpPack = LoadIfPresent(std::string(name) + ".pak", 16, 0);
    pair->mpTexturePack = LoadIfPresent(std::string(name) + "_tex.pak", 128, 1);
    pair->mSearchPath = searchName != nullptr ? searchName : name;
    ResourceManager::GetInstance().PushSearchPath(pair->mSearchPath.c_str());
    return pair;
}

void UnloadPack(PackFile*& pack)
{
    if (pack == nullptr)
        return;
    // The name is copied first because the message is printed after the unload call has been given
    // the pack.
    const std::string name = pack->GetName();
    if (ResourceManager::GetInstance().UnloadPackFile(pack))
        pack = nullptr;
    else
        hxCore::Print("ERROR!  Packfile %s is still in use and stays mounted\n", name.c_str());
}

void UnloadPakPair(PakPair* pair)
{
    if (pair == nullptr)
        return;
    ResourceManager::GetInstance().RemoveSearchPath(pair->mSearchPath.c_str());
    UnloadPack(pair->mpPack);
    UnloadPack(pair->mpTexturePack);
    delete pair;
}
