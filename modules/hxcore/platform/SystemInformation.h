#pragma once

#include <cstdint>

namespace hxCore {

// One known language: its id equals its position in the table.
struct LanguageRecord {
    int32_t id;
    char name[16];
};

constexpr int kLanguageCount = 24;
constexpr int32_t kNoLanguage = 24;

// The languages the game offers, the one in use, and the game's title id.
class SystemInformation {
public:
    SystemInformation() = default;
    virtual ~SystemInformation();
    SystemInformation(const SystemInformation&) = delete;
    SystemInformation& operator=(const SystemInformation&) = delete;

    virtual void PrintInfo() = 0;
    virtual void ApplyLanguage() = 0;

    void Configure(int count, const int32_t* ids, int32_t defaultId, const char* titleId);
    void SelectStartLanguage();
    bool SetLanguage(int32_t id);

    int GetNumLanguages() const { return mAvailableCount; }
    int32_t GetCurrentLanguage() const { return mCurrentLanguage; }
    const char* GetTitleId() const { return mTitleId; }
    const char* GetCurrentLanguageName() const;

    bool IsLanguageAvailable(int32_t id) const;
    const LanguageRecord* FindLanguage(int32_t id) const;
    const char* GetLanguageNameById(int32_t id) const;
    // A negative index asks for the selected language; indices past the list answer 24 / null.
    int32_t GetLanguageId(int index) const;
    const char* GetLanguageName(int index) const;

    void FreeLanguageList();

protected:
    int32_t mSystemLanguage = 0;
    int32_t mCurrentLanguage = 0;
    int32_t mSelectedLanguage = 0;
    int32_t mDefaultLanguage = 0;
    int32_t* mAvailableIds = nullptr;
    int mAvailableCount = 0;
    const LanguageRecord* mLanguageTable = nullptr;
    char mTitleId[32] = "UNKNOWN";
};

// The id/name table of every known language.
const LanguageRecord* GetLanguageTable();

} // namespace hxCore

hxCore::SystemInformation* GetSystemInformation();
