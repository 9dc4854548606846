/*
 * Holds the list of available language ids, selects one and looks up names in a constant table.
 * Configure replaces the list, selects the start language and applies it; ApplyLanguage, supplied
 * by the derived class, makes the selected language the current one. Looking up a name by id needs
 * the id to be in both the list and the table, while GetCurrentLanguageName consults the table
 * alone.
 */
#include "hxcore/platform/SystemInformation.h"

#include "hxcore/platform/PCSystemInfo.h"

#include <cstdio>

namespace hxCore {

namespace {

const LanguageRecord kLanguages[kLanguageCount] = {
    {0, "ENGLISH"},   {1, "ENGLISHUS"}, {2, "FRENCH"},   {3, "GERMAN"},   {4, "SPANISH"},     {5, "ITALIAN"},
    {6, "JAPANESE"},  {7, "CHINESES"},  {8, "CHINESET"}, {9, "KOREAN"},   {10, "DUTCH"},      {11, "PORTUGUESE"},
    {12, "RUSSIAN"},  {13, "POLISH"},   {14, "FINNISH"}, {15, "SWEDISH"}, {16, "NORWEGIAN"},  {17, "DANISH"},
    {18, "AUSTRIAN"}, {19, "CROATIAN"}, {20, "CZECH"},   {21, "GREEK"},   {22, "AUSTRALIAN"}, {23, "ENGLISHINT"},
};

} // namespace

const LanguageRecord* GetLanguageTable() { return kLanguages; }

SystemInformation::~SystemInformation() { FreeLanguageList(); }

void SystemInformation::Configure(int count, const int32_t* ids, int32_t defaultId, const char* titleId)
{
    // Freed before the new ids are looked at: with no ids the list stays empty and the default
    // language gets selected.
    FreeLanguageList();
    if (count > 0 && ids) {
        mAvailableIds = new int32_t[count];
        for (int i = 0; i < count; ++i)
            mAvailableIds[i] = ids[i];
        mAvailableCount = count;
    }
    mDefaultLanguage = defaultId;
    // Longer title ids are cut to 31 characters plus the NUL.
    std::snprintf(mTitleId, sizeof(mTitleId), "%s", titleId ? titleId : "");
    SelectStartLanguage();
    ApplyLanguage();
}

void SystemInformation::SelectStartLanguage()
{
    // The default is taken without checking that it is in the list, so the selected language may
    // be one that IsLanguageAvailable denies.
    mSelectedLanguage = IsLanguageAvailable(mSystemLanguage) ? mSystemLanguage : mDefaultLanguage;
}

bool SystemInformation::SetLanguage(int32_t id)
{
    // A refused id leaves both the selected and the current language as they were.
    if (!IsLanguageAvailable(id))
        return false;
    mSelectedLanguage = id;
    ApplyLanguage();
    return true;
}

const char* SystemInformation::GetCurrentLanguageName() const
{
    if (!mLanguageTable)
        return nullptr;
    for (int i = 0; i < kLanguageCount; ++i)
        if (mLanguageTable[i].id == mCurrentLanguage)
            return mLanguageTable[i].name;
    return nullptr;
}

bool SystemInformation::IsLanguageAvailable(int32_t id) const
{
    for (int i = 0; i < mAvailableCount; ++i)
        if (mAvailableIds[i] == id)
            return true;
    return false;
}

const LanguageRecord* SystemInformation::FindLanguage(int32_t id) const
{
    if (!mLanguageTable || !IsLanguageAvailable(id))
        return nullptr;
    for (int i = 0; i < kLanguageCount; ++i)
        if (mLanguageTable[i].id == id)
            return &mLanguageTable[i];
    return nullptr;
}

const char* SystemInformation::GetLanguageNameById(int32_t id) const
{
    const LanguageRecord* record = FindLanguage(id);
    return record ? record->name : nullptr;
}

int32_t SystemInformation::GetLanguageId(int index) const
{
    if (index < 0)
        return IsLanguageAvailable(mSelectedLanguage) ? mSelectedLanguage : kNoLanguage;
    return index < mAvailableCount ? mAvailableIds[index] : kNoLanguage;
}

// An index without a language becomes 24, one past the last id in the table, so its name comes out
// null.
const char* SystemInformation::GetLanguageName(int index) const { return GetLanguageNameById(GetLanguageId(index)); }

void SystemInformation::FreeLanguageList()
{
    // Clearing the pointer and the count makes repeated calls harmless: Configure, the services'
    // Shutdown and the destructor each call this.
    delete[] mAvailableIds;
    mAvailableIds = nullptr;
    mAvailableCount = 0;
}

} // namespace hxCore

hxCore::SystemInformation* GetSystemInformation() { return &hxCore::PCSystemInfo::GetInstance(); }
