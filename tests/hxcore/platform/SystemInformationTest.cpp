/*
 * Checks the language list and title id kept by the system information object, and the start and
 * stop of the system services. Most tests configure their own local object, so they leave the
 * shared one alone. The shutdown test works on the instance behind GetSystemInformation(), because
 * that is the one whose list the services free. Language ids and list indexes are different things
 * here, and the expectations depend on which of the two a call takes.
 */
#include "RecordingApp.h"
#include "hxcore/Random.h"
#include "hxcore/platform/PCSystemInfo.h"
#include "hxcore/platform/PCSystemServices.h"

#include <gtest/gtest.h>

#include <memory>

using hxCore::PCSystemInfo;

namespace {
// Id 1 is left out so that index and id differ: index 2 holds id 3 and index 3 holds id 4.
const int32_t kGameLanguages[] = {0, 2, 3, 4};
}

TEST(SystemInformation, StartsEnglishOnlyAndUnconfigured)
{
    PCSystemInfo info;
    EXPECT_STREQ(info.GetTitleId(), "UNKNOWN");
    EXPECT_EQ(info.GetNumLanguages(), 1);
    EXPECT_EQ(info.GetLanguageId(0), 0);
    EXPECT_TRUE(info.IsLanguageAvailable(0));
    EXPECT_FALSE(info.IsLanguageAvailable(2));
    EXPECT_EQ(&PCSystemInfo::GetInstance(), GetSystemInformation());
}

TEST(SystemInformation, ConfigureSelectsSystemLanguageOrDefault)
{
    PCSystemInfo info;
    info.Configure(4, kGameLanguages, 0, "A-TITLE-ID-THAT-IS-WAY-TOO-LONG-TO-KEEP");
    EXPECT_EQ(info.GetNumLanguages(), 4);
    // The id is cut, not refused: 31 of its 39 characters are kept.
    EXPECT_STREQ(info.GetTitleId(), "A-TITLE-ID-THAT-IS-WAY-TOO-LONG");
    EXPECT_EQ(info.GetCurrentLanguage(), 0);
    EXPECT_STREQ(info.GetCurrentLanguageName(), "ENGLISH");
    // Takes a list index, not an id: index 2 holds id 3, German.
    EXPECT_STREQ(info.GetLanguageName(2), "GERMAN");
    EXPECT_EQ(info.GetLanguageId(3), 4);

    // English (the system language) not offered: the default wins.
    const int32_t noEnglish[] = {2, 3};
    info.Configure(2, noEnglish, 3, "T");
    EXPECT_EQ(info.GetCurrentLanguage(), 3);
    // Index -1 stands for the current language, here id 3.
    EXPECT_STREQ(info.GetLanguageName(-1), "GERMAN");
}

TEST(SystemInformation, SetLanguageRefusesUnavailableIds)
{
    PCSystemInfo info;
    info.Configure(4, kGameLanguages, 0, "T");
    EXPECT_TRUE(info.SetLanguage(4));
    EXPECT_STREQ(info.GetCurrentLanguageName(), "SPANISH");
    // None of these ids is in the configured list, so each is refused and the earlier choice, 4,
    // must survive every attempt.
    for (int32_t id : {1, 5, 23, 24, -1}) {
        EXPECT_FALSE(info.SetLanguage(id)) << id;
        EXPECT_EQ(info.GetCurrentLanguage(), 4);
        EXPECT_EQ(info.GetLanguageNameById(id), nullptr);
        EXPECT_EQ(info.FindLanguage(id), nullptr);
    }
    ASSERT_NE(info.FindLanguage(3), nullptr);
    EXPECT_STREQ(info.FindLanguage(3)->name, "GERMAN");
}

TEST(SystemInformation, AfterFreeingTheListNoLanguageIsSelected)
{
    PCSystemInfo info;
    info.Configure(4, kGameLanguages, 0, "T");
    info.FreeLanguageList();
    EXPECT_EQ(info.GetNumLanguages(), 0);
    // With the list gone there is no current language for -1 to stand for, so id and name report
    // "none" instead of an old choice.
    EXPECT_EQ(info.GetLanguageId(-1), hxCore::kNoLanguage);
    EXPECT_EQ(info.GetLanguageName(-1), nullptr);
    EXPECT_EQ(info.GetLanguageId(0), hxCore::kNoLanguage);
}

TEST(SystemInformation, PrintInfoNamesTheGameLanguageOrTheError)
{
    hxTest::RecordingApp app;
    PCSystemInfo info;
    info.Configure(4, kGameLanguages, 0, "T");
    info.PrintInfo();
    EXPECT_TRUE(app.Logged("                Game Language: ENGLISH\n"));
    EXPECT_TRUE(app.Logged("Windows OS: "));
    info.FreeLanguageList();
    info.PrintInfo();
    EXPECT_TRUE(app.Logged("Game Language: ERRRO! Couldn't set the game language!!!"));
}

TEST(SystemServices, ShutdownFreesTheLanguageList)
{
    // The services come from Create and must go back through Destroy, so the pointer carries that
    // function as its deleter, also when an assertion ends the test early.
    std::unique_ptr<SystemServices, void (*)(SystemServices*)> services(SystemServices::Create(),
                                                                        SystemServices::Destroy);
    ASSERT_NE(services, nullptr);
    GetSystemInformation()->Configure(4, kGameLanguages, 0, "T");
    services->Initialise();
    services->Update();
    EXPECT_EQ(services->IsQuitRequested(), 0);
    services->Shutdown();
    EXPECT_EQ(GetSystemInformation()->GetNumLanguages(), 0);
}

TEST(SystemServices, InitialiseStartsTheSameRandomSequenceEveryTime)
{
    PCSystemServices services;
    services.Initialise();
    const uint32_t first = Random::Next();
    // Puts the generator into another state in between, so that the equal number has to come from
    // Initialise seeding it again.
    Random::Seed(1);
    services.Initialise();
    EXPECT_EQ(Random::Next(), first);
}
