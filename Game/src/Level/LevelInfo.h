#pragma once

#include <cstdint>
#include <vector>

// A level information file (".inf"): the level pak name and the level's rooms with the pak names
// under which their packs are mounted. The strings point into the file's buffer.
class LevelInfo {
public:
    // Names longer than this are refused with the file.
    static constexpr uint32_t kMaxNameLength = 63;
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kEntryHeaderSize = 8;

    LevelInfo() = default;
    ~LevelInfo() { Unload(); }
    LevelInfo(const LevelInfo&) = delete;
    LevelInfo& operator=(const LevelInfo&) = delete;

    // A missing file, or one whose fields run past its end, leaves the record empty; the second
    // is logged. False when the record stays empty.
    bool Load(const char* path);
    void Unload();

    // The same checks over an image held elsewhere; the strings then point into it.
    bool Parse(const uint8_t* data, uint32_t size, const char* path);

    const char* GetLevelPakName() const { return mpLevelPakName; }
    uint32_t GetRoomCount() const { return static_cast<uint32_t>(mRoomNames.size()); }
    // Null past the end.
    const char* GetRoomName(uint32_t index) const;
    const char* GetRoomPakName(uint32_t index) const;

private:
    void Clear();

    void* mpBuffer = nullptr;
    const char* mpLevelPakName = nullptr;
    std::vector<const char*> mRoomNames;
    std::vector<const char*> mPakNames;
};
