/*
 * Checks lookup of localised strings by key and language through the shared string manager. Each
 * test starts with four languages offered and their system tables loaded from the core pack; some
 * add a game table, from memory or from a file, which is searched before the system table. A
 * lookup also changes the current language, so the order of lookups and checks matters. The
 * fixture shuts the manager down and restores the language setting after each test.
 */
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/Core.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/platform/SystemInformation.h"
#include "hxcore/string/StringManager.h"
#include "tools/stringtable/StringTableWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Italian is left out of the offered languages in SetUp and serves as the valid id that has no
// tables.
constexpr int kEnglish = 0, kFrench = 2, kGerman = 3, kSpanish = 4, kItalian = 5;

std::u16string Units(const WideString& text) { return std::u16string(text.GetBuffer(), text.GetLength()); }

// The game's start-up: English, French, German and Spanish offered; the core pack's system tables loaded.
class StringManagerTest : public testing::Test {
protected:
    // The languages are configured first because that list decides which languages get tables when
    // the system tables are loaded.
    void SetUp() override
    {
        const int32_t offered[] = {kEnglish, kFrench, kGerman, kSpanish};
        GetSystemInformation()->Configure(4, offered, kEnglish, "T");
        mStrings.LoadResidentSystemTables();
        uint32_t bytes = 0;
        mStrings.InitMarkup(400, &bytes);
    }
    void TearDown() override
    {
        mStrings.Shutdown();
        const int32_t english = kEnglish;
        // Back to English alone and the title "UNKNOWN", the state a fresh system information
        // object starts in.
        GetSystemInformation()->Configure(1, &english, kEnglish, "UNKNOWN");
    }

    std::u16string Get(const char* name, int language)
    {
        WideString out;
        mStrings.GetString(out, name, language);
        return Units(out);
    }

    // A game table for the language, from memory.
    void LoadGameTable(int language, const std::vector<std::pair<const char*, std::u16string>>& texts)
    {
        hxTools::StringTableWriter writer;
        for (const auto& [name, text] : texts)
            writer.Add(name, text);
        // The images live as long as the fixture, so they outlast the Shutdown in TearDown. When
        // the outer vector grows, the inner vectors move but their bytes stay where they are, so
        // addresses passed earlier remain valid.
        mImages.push_back(writer.Build());
        mStrings.LoadStringTableFromMemory(mImages.back().data(), 0, static_cast<int>(mImages.back().size()), language);
    }

    StringManager& mStrings = StringManager::GetInstance();
    std::vector<std::vector<uint8_t>> mImages;
};

TEST_F(StringManagerTest, SystemTablesComeFromTheCorePack)
{
    for (int language : {kEnglish, kFrench, kGerman, kSpanish})
        EXPECT_TRUE(mStrings.IsSystemTableLoaded(language)) << language;
    EXPECT_FALSE(mStrings.IsSystemTableLoaded(kItalian)); // not offered: no tables at all
    EXPECT_EQ(mStrings.GetCurrentLanguage(), kEnglish);

    EXPECT_EQ(Get("cSTRINGUTILBUTTONYES", kFrench), u"Oui");
    EXPECT_EQ(Get("cSTRINGUTILBUTTONYES", kGerman), u"Ja");
    // The key is written in lower case on purpose: key names match regardless of case.
    EXPECT_EQ(Get("cstringutilbuttonyes", kSpanish), u"Sí");
    EXPECT_EQ(mStrings.GetCurrentLanguage(), kSpanish); // every lookup makes its language current
    EXPECT_EQ(Get("cSTRINGSTATUSSAVING", kEnglish), u"Saving...\nDo not switch off the computer.");

    // Every key the save dialogs use is in every table of the pack.
    for (const char* key : {"cSTRINGGAMETITLE", "cSTRINGPROFILEDATANAME", "cSTRINGUTILBUTTONCANCEL",
                            "cStringStatusDeleteNoData", "cSTRING_GAME_SAVE_TITLE_EURO",
                            "cStringAutoSaveOffOnStorageRemoved", "cSTRINGINSTRUCTIONINSERTSTORAGEDEVICE1"})
        for (int language : {kEnglish, kFrench, kGerman, kSpanish})
            EXPECT_TRUE(mStrings.HasString(key, language)) << key << " " << language;
}

TEST_F(StringManagerTest, GameTableComesFirstAndFeedsNestedStrings)
{
    LoadGameTable(kEnglish,
                  {{"cSTRINGUTILBUTTONOK", u"Okay"}, {"cStringGameTitle", u"[[s:name]]!"}, {"name", u"Vexaroon"}});
    EXPECT_TRUE(mStrings.IsLoaded(kEnglish));
    EXPECT_EQ(Get("cSTRINGUTILBUTTONOK", kEnglish), u"Okay");
    EXPECT_EQ(Get("cSTRINGUTILBUTTONNO", kEnglish), u"No"); // only in the system table
    // The game title holds a nested reference: [[s:name]] is replaced by the string "name",
    // "Vexaroon", and the "!" after it stays.
    EXPECT_EQ(Get("CSTRINGGAMETITLE", kEnglish), u"Vexaroon!");

    WideStringRef raw;
    // The raw lookup returns the stored text with its markup unexpanded.
    mStrings.GetRawString(raw, "cStringGameTitle", kEnglish);
    EXPECT_EQ(std::u16string(raw.GetBuffer(), raw.GetLength()), u"[[s:name]]!");
}

TEST_F(StringManagerTest, MissingKeysAndLanguagesWithoutTables)
{
    // Four ways to miss: English has tables but not the key, Italian has no tables, 30 is no
    // offered language, and -1 means the current one. The answer is the same placeholder text each
    // time.
    for (int language : {kEnglish, kItalian, 30, -1}) {
        EXPECT_EQ(Get("cNoSuchKey", language), u"EMPTY_STRING") << language;
        EXPECT_FALSE(mStrings.HasString("cNoSuchKey", language));
        // Starts with text in it, so that length 0 proves a miss empties the reference.
        WideStringRef raw(u"stale");
        mStrings.GetRawString(raw, "cNoSuchKey", language);
        EXPECT_EQ(raw.GetLength(), 0u);
    }
    // Italian has a table in the pack but is not offered: it has no tables here.
    EXPECT_EQ(Get("cSTRINGUTILBUTTONYES", kItalian), u"EMPTY_STRING");
    // A negative language is the current one.
    mStrings.SetCurrentLanguage(kGerman);
    EXPECT_EQ(Get("cSTRINGUTILBUTTONNO", -1), u"Nein");

    hxTest::RecordingApp app;
    mStrings.LoadStringFile("strings/italian.str", kItalian);
    EXPECT_TRUE(app.Logged("ERROR!  StringManager: language 5 has no string tables"));
}

TEST_F(StringManagerTest, LoadingALoadedLanguageChangesNothing)
{
    LoadGameTable(kFrench, {{"key", u"premier"}});
    // Moves away from French, so a repeated French load that switched the language would show up
    // below.
    mStrings.SetCurrentLanguage(kGerman);
    hxTest::RecordingApp app;
    LoadGameTable(kFrench, {{"key", u"second"}});
    mStrings.LoadStringFile("strings/french.str", kFrench);
    // Loading again is not treated as an error: neither attempt logs anything.
    EXPECT_TRUE(app.mLines.empty());
    EXPECT_EQ(mStrings.GetCurrentLanguage(), kGerman);
    // Comes after the check of the current language, because this lookup makes French current.
    EXPECT_EQ(Get("key", kFrench), u"premier");
}

TEST_F(StringManagerTest, LoadsGameTablesFromFilesAndRefusesBadOnes)
{
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    ASSERT_TRUE(files.SetDeviceRoot("host", dir.Name().c_str()));
    hxTools::StringTableWriter writer;
    writer.Add("cGreeting", u"Hallo");
    dir.Write("strings/german.str", writer.Build());
    std::vector<uint8_t> bad = writer.Build();
    // Byte 17 names the platform the table was built for; 2 is not the one expected, so the file
    // is refused although the rest of it is intact.
    bad[17] = 2;
    dir.Write("strings/spanish.str", bad);

    hxTest::RecordingApp app;
    // The file was written as german.str; the different case must not matter.
    mStrings.LoadStringFile("strings/GERMAN.STR", kGerman);
    EXPECT_TRUE(app.Logged("StringManager: Loading string file strings/GERMAN.STR..."));
    EXPECT_TRUE(app.Logged(" done."));
    // A successful load makes its language current, before any lookup.
    EXPECT_EQ(mStrings.GetCurrentLanguage(), kGerman);
    EXPECT_EQ(Get("cGreeting", kGerman), u"Hallo");

    // The German load already logged " done."; without clearing, the check that the Spanish one
    // does not would fail.
    app.mLines.clear();
    mStrings.LoadStringFile("strings/spanish.str", kSpanish);
    EXPECT_TRUE(app.Logged("ERROR!  .STR not processed for this platform"));
    EXPECT_FALSE(app.Logged(" done."));
    EXPECT_FALSE(mStrings.IsLoaded(kSpanish));
    mStrings.LoadStringFile("strings/missing.str", kSpanish);
    EXPECT_TRUE(app.Logged("ERROR!  Error Loading strings/missing.str"));

    mStrings.Unload(kGerman);
    EXPECT_FALSE(mStrings.IsLoaded(kGerman));
    // Unloading removes the game table, and the system table does not have this key.
    EXPECT_EQ(Get("cGreeting", kGerman), u"EMPTY_STRING");
    files.SetDeviceRoot("host", "");
}

TEST_F(StringManagerTest, ShutdownReleasesTheCorePack)
{
    // TearDown calls Shutdown again afterwards, so a second call has to be harmless.
    mStrings.Shutdown();
    EXPECT_EQ(CoreModule::GetPackFile(), nullptr);
    EXPECT_FALSE(mStrings.IsSystemTableLoaded(kEnglish));
    EXPECT_EQ(Get("cSTRINGUTILBUTTONOK", kEnglish), u"EMPTY_STRING");
}

} // namespace
