/*
 * Checks how the settings turn a world and level index into a name, a name back into world and
 * index, and volumes into the audio manager's scale. The level index runs on across the worlds,
 * four to a world: rodar has 0 to 3, duziz 4 to 7 and squall 8 to 11. The fixture answers the
 * settings' question about completed levels from a set and records the cutscene they choose, so no
 * running game is needed. Input that is refused must leave the earlier values as they were.
 */
#include "Settings/GameSettings.h"

#include "hxaudio/AudioManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Settings wired to a table of completed levels and a recorded pending cutscene.
class SettingsFixture : public testing::Test {
protected:
    SettingsFixture()
    {
        // The hooks capture the fixture and read its members at call time, so a test can change
        // the completed set between calls.
        settings.SetHooks({[this](std::int32_t level) { return completed.count(level) != 0; },
                           [this](std::int32_t cutscene) { pendingCutscene = cutscene; }, nullptr});
    }

    GameSettings settings;
    std::set<std::int32_t> completed;
    // No expected cutscene is -1, so this value still standing means that the hook was not called.
    std::int32_t pendingCutscene = -1;
};

} // namespace

TEST_F(SettingsFixture, SetCurrentLevelNamesTheLevelAndPicksTheCutscene)
{
    struct Case {
        std::int32_t world;
        std::uint32_t index;
        bool levelCompleted;
        const char* name;
        std::int32_t cutscene;
    };
    // Index 11 in world 2 is 11 - 8 + 1 = 4, giving "squall_04". Completing a level drops
    // cutscenes 1, 2 and 3 to 0, but 4 is chosen either way. The pending value carries over
    // between cases, so an expected 0 after another number must really have been reported.
    const Case cases[] = {
        {1, 4, false, "duziz_01", 0},  {0, 0, false, "rodar_01", 1},  {0, 0, true, "rodar_01", 0},
        {0, 3, false, "rodar_04", 2},  {0, 3, true, "rodar_04", 0},   {1, 5, false, "duziz_02", 0},
        {1, 7, false, "duziz_04", 3},  {1, 7, true, "duziz_04", 0},   {2, 11, false, "squall_04", 4},
        {2, 11, true, "squall_04", 4}, {2, 8, false, "squall_01", 0},
    };
    for (const Case& c : cases) {
        completed.clear();
        if (c.levelCompleted)
            completed.insert(static_cast<std::int32_t>(c.index));
        settings.SetCurrentLevel(c.world, c.index);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings.GetCurrentWorld(), c.world);
        EXPECT_EQ(settings.GetCurrentLevelIndex(), static_cast<std::int32_t>(c.index));
        EXPECT_STREQ(settings.GetCurrentLevelName(), c.name);
        EXPECT_EQ(pendingCutscene, c.cutscene);
    }
}

TEST_F(SettingsFixture, AnInvalidWorldKeepsTheNameAndStoresNoLevel)
{
    settings.SetCurrentLevel(0, 2);
    // The valid level above has reported its own cutscene; resetting it here lets the last check
    // prove that the bad world reports none.
    pendingCutscene = -1;
    settings.SetCurrentLevel(5, 3);
    EXPECT_EQ(settings.GetCurrentWorld(), GameSettings::kNoWorld);
    EXPECT_EQ(settings.GetCurrentLevelIndex(), GameSettings::kLevelNone);
    EXPECT_STREQ(settings.GetCurrentLevelName(), "rodar_03");
    EXPECT_EQ(pendingCutscene, -1);
}

TEST_F(SettingsFixture, SetLevelFromNameFindsWorldAndLevelIgnoringCase)
{
    struct Case {
        const char* name;
        std::int32_t world, index;
        const char* levelName;
    };
    // World and number are found inside the text, whatever comes before or after:
    // "levels/duziz_02_b" gives world 1 and 4 + 2 - 1 = 5. With a world alone the name is still
    // set, to "squall_05", while no level is stored.
    const Case cases[] = {
        {"Squall_03", 2, 10, "squall_03"},
        {"RODAR_01.inf", 0, 0, "rodar_01"},
        {"duziz_04", 1, 7, "duziz_04"},
        {"levels/duziz_02_b", 1, 5, "duziz_02"},
        // A level number without a world is no level at all; a world without a number is no level of it.
        {"x_02", GameSettings::kNoWorld, GameSettings::kLevelNone, ""},
        {"squall", 2, GameSettings::kLevelNone, "squall_05"},
        {"", GameSettings::kNoWorld, GameSettings::kLevelNone, ""},
    };
    for (const Case& c : cases) {
        // New settings for each case keep a name from the case before from hiding an empty result.
        // They have no hooks, so the lookup must work without them.
        GameSettings fresh;
        fresh.SetLevelFromName(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fresh.GetCurrentWorld(), c.world);
        EXPECT_EQ(fresh.GetCurrentLevelIndex(), c.index);
        EXPECT_STREQ(fresh.GetCurrentLevelName(), c.levelName);
    }
}

TEST_F(SettingsFixture, NamesOverSixtyThreeCharactersAreRefused)
{
    const std::string longest(63, 'a');
    EXPECT_TRUE(settings.SetCurrentLevelName(longest.c_str()));
    EXPECT_EQ(settings.GetCurrentLevelName(), longest);
    EXPECT_FALSE(settings.SetCurrentLevelName((longest + "b").c_str()));
    EXPECT_EQ(settings.GetCurrentLevelName(), longest);

    EXPECT_TRUE(settings.SetLevelFileName("squall_02"));
    EXPECT_STREQ(settings.GetLevelFileName(), "squall_02");
    // Setting the file name also selects its level: 8 + 2 - 1 = 9.
    EXPECT_EQ(settings.GetCurrentLevelIndex(), 9);
    // These 68 characters contain "rodar_01", so the index staying 9 and not turning 0 shows that
    // a refused name is not searched for a level either.
    EXPECT_FALSE(settings.SetLevelFileName((std::string(60, 'x') + "rodar_01").c_str()));
    EXPECT_STREQ(settings.GetLevelFileName(), "squall_02");
    EXPECT_EQ(settings.GetCurrentLevelIndex(), 9);

    // Null is a valid way to clear the name and reports success.
    EXPECT_TRUE(settings.SetLevelFileName(nullptr));
    EXPECT_STREQ(settings.GetLevelFileName(), "");
}

TEST(GameSettings, VolumesArePercentagesOfTheAudioManager)
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    GameSettings settings;
    settings.SetMusicVolume(150);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 1.0f);
    settings.SetSfxVolume(40);
    EXPECT_FLOAT_EQ(audio.GetSoundEffectVolume(), 0.4f);
    EXPECT_EQ(settings.GetSfxVolume(), 40);
    // Set past the settings, the value still shows in them, so they read the volume from the audio
    // manager; above full volume they report 100.
    audio.SetMusicVolume(1.2f);
    EXPECT_EQ(settings.GetMusicVolume(), 100);
    // Every percentage survives a round trip, as the saved options make one each save.
    for (std::uint32_t percent = 0; percent <= 100; ++percent) {
        settings.SetMusicVolume(percent);
        settings.SetSfxVolume(percent);
        ASSERT_EQ(settings.GetMusicVolume(), static_cast<std::int32_t>(percent));
        ASSERT_EQ(settings.GetSfxVolume(), static_cast<std::int32_t>(percent));
    }
}
