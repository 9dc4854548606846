#include "Level/LevelInfo.h"

#include "Level/Static/ResourceImage.h"
#include "hxcore/Application.h"

#include <cstring>

namespace {

uint32_t WordAt(const uint8_t* data, uint64_t offset)
{
    uint32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// A name that ends inside its field of width bytes, not longer than names may be.
const char* NameIn(const uint8_t* data, uint64_t offset, uint64_t width)
{
    const void* end = std::memchr(data + offset, 0, width);
    if (end == nullptr || static_cast<const uint8_t*>(end) - (data + offset) > LevelInfo::kMaxNameLength)
        return nullptr;
    return reinterpret_cast<const char*>(data + offset);
}

} // namespace

bool LevelInfo::Load(const char* path)
{
    Unload();
    uint32_t size = 0;
    mpBuffer = LoadResourceImage(path, size);
    if (mpBuffer == nullptr)
        return false;
    if (!Parse(static_cast<const uint8_t*>(mpBuffer), size, path)) {
        UnloadResourceImage(mpBuffer);
        return false;
    }
    return true;
}

bool LevelInfo::Parse(const uint8_t* data, uint32_t size, const char* path)
{
    Clear();
    const auto refuse = [&](const char* reason) {
        hxCore::Print("ERROR!  %s: %s\n", path, reason);
        Clear();
        return false;
    };
    if (size < kHeaderSize || std::memcmp(data, "LINF", 4) != 0)
        return refuse("not a level information file");
    const uint32_t roomCount = WordAt(data, 8);
    const uint64_t nameArea = WordAt(data, 12);
    if (kHeaderSize + nameArea > size || nameArea == 0)
        return refuse("level pak name runs past the end of the file");
    mpLevelPakName = NameIn(data, kHeaderSize, nameArea);
    if (mpLevelPakName == nullptr)
        return refuse("level pak name is unterminated or too long");
    // Each entry takes at least its two lengths, so a count beyond that cannot fit.
    if (roomCount > (size - kHeaderSize - nameArea) / kEntryHeaderSize)
        return refuse("room count runs past the end of the file");
    uint64_t at = kHeaderSize + nameArea;
    for (uint32_t i = 0; i < roomCount; ++i) {
        if (at + kEntryHeaderSize > size)
            return refuse("room entry runs past the end of the file");
        const uint64_t nameLength = WordAt(data, at);
        const uint64_t pakLength = WordAt(data, at + 4);
        if (at + kEntryHeaderSize + nameLength + pakLength > size)
            return refuse("room names run past the end of the file");
        const char* room = NameIn(data, at + kEntryHeaderSize, nameLength);
        const char* pak = NameIn(data, at + kEntryHeaderSize + nameLength, pakLength);
        if (room == nullptr || pak == nullptr)
            return refuse("room name is unterminated or too long");
        mRoomNames.push_back(room);
        mPakNames.push_back(pak);
        at += kEntryHeaderSize + nameLength + pakLength;
    }
    return true;
}

void LevelInfo::Unload()
{
    Clear();
    UnloadResourceImage(mpBuffer);
}

void LevelInfo::Clear()
{
    mpLevelPakName = nullptr;
    mRoomNames.clear();
    mPakNames.clear();
}

const char* LevelInfo::GetRoomName(uint32_t index) const
{
    return index < mRoomNames.size() ? mRoomNames[index] : nullptr;
}

const char* LevelInfo::GetRoomPakName(uint32_t index) const
{
    return index < mPakNames.size() ? mPakNames[index] : nullptr;
}
