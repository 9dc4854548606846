/*
 * Keeps loaded containers findable by name while a movie definition loads. Add, the lookups and
 * Remove all turn a name into the same checksum key, and each record owns one resource reference
 * that Remove, Clear or the destructor gives back. The two static name helpers lead from an image
 * url to the name of the container holding it.
 */
#include "hxflashui/Files/FUIContainerRegistry.h"

#include "hxcore/Hash.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Resource/FlashFXResource.h"

#include <cstring>

namespace hxFlashUI {

std::string FUIContainerRegistry::BaseName(const char* path)
{
    if (!path || std::strlen(path) > 255)
        return {};
    std::string name = path;
    // The extension goes first, then the folders: "ui/hud_icon.tga" becomes "ui/hud_icon", then
    // "hud_icon".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return name.substr(0, 127);
}

std::string FUIContainerRegistry::ContainerName(const std::string& baseName)
{
    // "hud_icon_3" belongs to "hud_icon"; a name without an underscore is its own container.
    const std::size_t underscore = baseName.rfind('_');
    return underscore == std::string::npos ? baseName : baseName.substr(0, underscore);
}

std::uint32_t FUIContainerRegistry::Key(const char* name) { return CRC32String(name, 1); }

void FUIContainerRegistry::Add(FlashFXResource* resource)
{
    const std::uint32_t key = Key(BaseName(resource->GetName()).c_str());
    // The first resource stays, along with its use count and decoded images.
    if (mRecords.contains(key)) {
        ResourceManager::GetInstance().Release(resource);
        return;
    }
    mRecords.emplace(key, Record{resource, resource->GetEntryCount(), 0});
}

FUIContainerRegistry::Record* FUIContainerRegistry::GetRecord(const char* containerName)
{
    const auto found = mRecords.find(Key(containerName));
    return found == mRecords.end() ? nullptr : &found->second;
}

const FUIContainerRegistry::Record* FUIContainerRegistry::GetRecord(const char* containerName) const
{
    return const_cast<FUIContainerRegistry*>(this)->GetRecord(containerName);
}

FlashFXResource* FUIContainerRegistry::Find(const char* containerName) const
{
    const Record* record = GetRecord(containerName);
    return record ? record->resource : nullptr;
}

void FUIContainerRegistry::CountUse(const char* containerName)
{
    const auto found = mRecords.find(Key(containerName));
    if (found != mRecords.end())
        ++found->second.useCount;
}

void FUIContainerRegistry::Remove(const char* containerName)
{
    const auto found = mRecords.find(Key(containerName));
    if (found == mRecords.end())
        return;
    ResourceManager::GetInstance().Release(found->second.resource);
    mRecords.erase(found);
}

void FUIContainerRegistry::Clear()
{
    // The records hold plain pointers, so clearing the map alone would leave every reference
    // unreleased.
    for (const auto& [key, record] : mRecords)
        ResourceManager::GetInstance().Release(record.resource);
    mRecords.clear();
}

} // namespace hxFlashUI
