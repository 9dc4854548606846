/*
 * Answers text lookups by 64-bit key, from a language's game table first and its system table
 * second. A lookup goes through Select, which also makes the language current, then Find, and for
 * resolved texts on through TextMarkup. LoadResidentSystemTables has to run before the other load
 * calls, because it creates the table objects that they fill. Shutdown undoes this in reverse:
 * tables, then the buffers they read in place, then the core module.
 */
#include "hxcore/string/StringManager.h"

#include "hxcore/Application.h"
#include "hxcore/Core.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/platform/SystemInformation.h"
#include "hxcore/string/TextMarkup.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

const char16_t kEmptyString[] = u"EMPTY_STRING";

uint32_t Length(const char16_t* text) { return static_cast<uint32_t>(std::char_traits<char16_t>::length(text)); }

} // namespace

StringManager& StringManager::GetInstance()
{
    static StringManager instance;
    return instance;
}

// Game tables loaded from files give their images back to the file manager, which must outlive us.
StringManager::StringManager() { FileManager::GetInstance(); }

StringManager::~StringManager() = default;

void StringManager::LoadResidentSystemTables()
{
    // The flag keeps repeated calls down to one reference, which Shutdown gives back once.
    if (!mHoldsCoreModule) {
        CoreModule::AddRef();
        mHoldsCoreModule = true;
    }
    PackFile* pack = CoreModule::GetPackFile();
    const hxCore::SystemInformation& info = *GetSystemInformation();
    for (int language = 0; language < kLanguageCount; ++language) {
        // A language that already has its tables is skipped, so a second call adds newly available
        // languages and leaves loaded texts alone.
        if (!info.IsLanguageAvailable(language) || mGameTables[language])
            continue;
        mGameTables[language] = std::make_unique<StringTable>();
        mSystemTables[language] = std::make_unique<StringTable>();
        // Without a core pack the tables still exist but stay empty, and the game can fill them
        // later.
        if (!pack)
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "halcyx/string/%s.str", info.GetLanguageNameById(language));
        // A language name such as "French" ends up as "halcyx/string/french.str". The unsigned
        // cast is needed because tolower is undefined for negative char values.
        for (char* c = path; *c; ++c)
            *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        void* buffer = nullptr;
        uint32_t size = 0;
        if (pack->LoadFile(path, &buffer, 0, 16, 0, 0, &size)) {
            // The table reads this buffer in place and does not own it, so the pointer is kept
            // until Shutdown can return it to the pack.
            mResidentBuffers[language] = buffer;
            mSystemTables[language]->LoadFromMemory(buffer, 0, static_cast<int>(size));
        } else {
            mResidentBuffers[language] = nullptr;
        }
    }
    mCurrentLanguage = 0;
}

void StringManager::LoadTable(std::unique_ptr<StringTable>* tables, const char* label, const char* path,
                              const void* block, int size, int language)
{
    StringTable* table = Table(tables, language);
    if (!table) {
        hxCore::Print("ERROR!  StringManager: language %d has no string tables\n", language);
        return;
    }
    // A loaded table is kept, and the return comes before Select, so the current language does not
    // change either. Unload the table first to replace it.
    if (table->IsLoaded())
        return;
    if (block)
        hxCore::Print("StringManager: Loading %sstring table from memory resident buffer..", label);
    else
        hxCore::Print("StringManager: Loading %sstring file %s...", label, path);
    // A refused table has logged why; "done" would report a failure as success.
    if (block ? table->LoadFromMemory(block, 0, size) : table->Load(path))
        hxCore::Print(" done.\n");
    // The language becomes current even when its table was just refused.
    Select(language);
}

void StringManager::LoadStringFile(const char* path, int language)
{
    LoadTable(mGameTables, "", path, nullptr, 0, language);
}

void StringManager::LoadStringTableFromMemory(const void* block, int, int size, int language)
{
    LoadTable(mGameTables, "", nullptr, block, size, language);
}

void StringManager::LoadSystemStringFile(const char* path, int language)
{
    LoadTable(mSystemTables, "System ", path, nullptr, 0, language);
}

void StringManager::LoadSystemStringTableFromMemory(const void* block, int, int size, int language)
{
    LoadTable(mSystemTables, "System ", nullptr, block, size, language);
}

StringTable* StringManager::Table(const std::unique_ptr<StringTable>* tables, int language) const
{
    // Unlike Select, this leaves the current language as it is. Null comes back both for an index
    // past 23 and for a language without tables.
    if (language < 0)
        language = mCurrentLanguage;
    return language < kLanguageCount ? tables[language].get() : nullptr;
}

bool StringManager::IsLoaded(int language) const
{
    const StringTable* table = Table(mGameTables, language);
    return table && table->IsLoaded();
}

void StringManager::Unload(int language)
{
    // The table object stays behind, empty, so the language can be loaded again without being
    // created anew.
    if (StringTable* table = Table(mGameTables, language))
        table->Unload();
}

bool StringManager::IsSystemTableLoaded(int language) const
{
    const StringTable* table = Table(mSystemTables, language);
    return table && table->IsLoaded();
}

void StringManager::UnloadSystemTable(int language)
{
    // For a table from the core pack this drops the pointers alone; its resident buffer is held
    // until Shutdown.
    if (StringTable* table = Table(mSystemTables, language))
        table->Unload();
}

void StringManager::SetCurrentLanguage(int language) { Select(language); }

int StringManager::Select(int language)
{
    // If 3 is current, -1 answers 3 and 24 answers -1, both leaving 3 current; 5 makes 5 current
    // and answers 5.
    if (language < 0)
        return mCurrentLanguage;
    if (language >= kLanguageCount)
        return -1;
    mCurrentLanguage = language;
    return language;
}

// Looking up a text switches the language as a side effect, even for HasString: after a query with
// language 5, a call with -1 searches language 5.
const char16_t* StringManager::Find(uint64_t key, int language)
{
    const int index = Select(language);
    if (index < 0)
        return nullptr;
    const char16_t* text = mGameTables[index] ? mGameTables[index]->Find(key) : nullptr;
    if (!text && mSystemTables[index])
        text = mSystemTables[index]->Find(key);
    return text;
}

void StringManager::GetString(WideString& out, const char* name, int language)
{
    GetStringByKey(out, HashKey(name), language);
}

void StringManager::GetStringByKey(WideString& out, uint64_t key, int language)
{
    const char16_t* text = Find(key, language);
    // The placeholder takes the same route as a found text. It also answers for a language out of
    // range, where Find gives null.
    Resolve(out, text ? text : kEmptyString, language);
}

bool StringManager::TryGetStringByKey(WideString& out, uint64_t key, int language)
{
    const char16_t* text = Find(key, language);
    if (!text)
        return false;
    Resolve(out, text, language);
    return true;
}

void StringManager::Resolve(WideString& out, const char16_t* text, int language)
{
    uint32_t length = 0;
    // Markup is given the language's game table even when the text itself came from the system
    // table. A negative language means the one Find has just used.
    const char16_t* processed = TextMarkup::Process(text, Length(text), Table(mGameTables, language), &length);
    out.Assign(processed, length);
}

void StringManager::GetRawString(WideStringRef& out, const char* name, int language)
{
    GetRawStringByKey(out, HashKey(name), language);
}

void StringManager::GetRawStringByKey(WideStringRef& out, uint64_t key, int language)
{
    const char16_t* text = Find(key, language);
    // The pointer leads straight into the table's image, with markup unprocessed, and is good
    // until that table is unloaded.
    if (text)
        out.Set(text);
    else
        out = WideStringRef();
}

bool StringManager::HasString(const char* name, int language) { return HasStringByKey(HashKey(name), language); }

bool StringManager::HasStringByKey(uint64_t key, int language) { return Find(key, language) != nullptr; }

int StringManager::InitMarkup(uint32_t maxCharacters, uint32_t* outBytes)
{
    return TextMarkup::Initialise(maxCharacters, outBytes);
}

void StringManager::SetMarkupBuffer(char16_t* buffer, uint32_t characters)
{
    TextMarkup::SetBuffer(buffer, characters);
}

void StringManager::Shutdown()
{
    TextMarkup::Shutdown();
    PackFile* pack = CoreModule::GetPackFile();
    for (int language = 0; language < kLanguageCount; ++language) {
        // The tables go before the buffers because resident ones still point into them. A table
        // that loaded its own file gives that image back in its destructor.
        mGameTables[language].reset();
        mSystemTables[language].reset();
        if (mResidentBuffers[language] && pack)
            pack->UnloadFile(mResidentBuffers[language]);
        mResidentBuffers[language] = nullptr;
    }
    // Released last, since the loop above still uses the core module's pack.
    if (mHoldsCoreModule) {
        CoreModule::Release();
        mHoldsCoreModule = false;
    }
}
