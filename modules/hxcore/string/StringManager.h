#pragma once

#include "hxcore/string/StringTable.h"
#include "hxcore/string/WideString.h"

#include <cstdint>
#include <memory>

// The game's localised texts: per language a game table (loaded by the game) and a system table (from
// the core pack built into the program). Lookups try the game table, then the system table.
// A language is an index 0-23; a negative one means the current language. A language without tables
// answers every lookup as a missing key.
class StringManager {
public:
    static constexpr int kLanguageCount = 24;

    static StringManager& GetInstance();

    StringManager();
    ~StringManager();
    StringManager(const StringManager&) = delete;
    StringManager& operator=(const StringManager&) = delete;

    // Creates the tables of every available language and loads their system tables from the core pack.
    void LoadResidentSystemTables();
    void LoadStringFile(const char* path, int language);
    void LoadStringTableFromMemory(const void* block, int ignored, int size, int language);
    void LoadSystemStringFile(const char* path, int language);
    void LoadSystemStringTableFromMemory(const void* block, int ignored, int size, int language);

    bool IsLoaded(int language) const;
    void Unload(int language);
    bool IsSystemTableLoaded(int language) const;
    void UnloadSystemTable(int language);

    void SetCurrentLanguage(int language);
    int GetCurrentLanguage() const { return mCurrentLanguage; }

    // The text with its markup resolved; "EMPTY_STRING" when neither table holds the key.
    void GetString(WideString& out, const char* name, int language);
    void GetStringByKey(WideString& out, uint64_t key, int language);
    // The text as stored; an empty view when neither table holds the key.
    void GetRawString(WideStringRef& out, const char* name, int language);
    void GetRawStringByKey(WideStringRef& out, uint64_t key, int language);
    bool HasString(const char* name, int language);
    bool HasStringByKey(uint64_t key, int language);
    // GetStringByKey for a key either table holds, in one lookup; false, out unchanged, for any other.
    bool TryGetStringByKey(WideString& out, uint64_t key, int language);

    static uint64_t HashKey(const char* name) { return StringTable::HashKey(name); }

    int InitMarkup(uint32_t maxCharacters, uint32_t* outBytes);
    void SetMarkupBuffer(char16_t* buffer, uint32_t characters);

    void Shutdown();

private:
    // Makes the language current and answers its index, or -1 when it is out of range.
    int Select(int language);
    StringTable* Table(const std::unique_ptr<StringTable>* tables, int language) const;
    const char16_t* Find(uint64_t key, int language);
    // out = the text with its markup resolved.
    void Resolve(WideString& out, const char16_t* text, int language);
    // Loads one table of the language: from the file when block is null, else from the block.
    void LoadTable(std::unique_ptr<StringTable>* tables, const char* label, const char* path, const void* block,
                   int size, int language);

    std::unique_ptr<StringTable> mGameTables[kLanguageCount];
    std::unique_ptr<StringTable> mSystemTables[kLanguageCount];
    void* mResidentBuffers[kLanguageCount] = {};
    int mCurrentLanguage = 0;
    bool mHoldsCoreModule = false;
};
