/*
 * Holds the current level choice and passes volume and language choices on to the audio manager
 * and the system information. A level file name is searched for a world and a level number, which
 * SetCurrentLevel turns into an index, a standard level name and a pending cutscene.
 * SetCurrentLevelName stores a name directly and, in a replay run, loads the matching input
 * recording. Volumes are not kept here: each call reads or writes the audio manager, converting
 * between percent and a 0 to 1 scale.
 */
#include "Settings/GameSettings.h"

#include "Input/vxHarnessInputMapper.h"
#include "Input/vxHarnessInputRecorder.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Application.h"
#include "hxcore/platform/SystemInformation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Indexed by world number, so these entries and those of kWorldWords must keep the same order, and
// kNoWorld must equal their count.
constexpr const char* kWorldPrefixes[] = {"rodar_", "duziz_", "squall_"};
constexpr const char* kWorldWords[] = {"rodar", "duziz", "squall"};
constexpr const char* kLevelWords[] = {"_01", "_02", "_03", "_04"};

// Copies a name of at most 63 characters (null empties); longer names are refused and logged.
bool CopyName(char (&to)[GameSettings::kLevelNameSize], const char* name, const char* what)
{
    if (!name) {
        to[0] = '\0';
        return true;
    }
    const std::size_t length = std::strlen(name);
    // The terminator needs a place too: 63 characters fit, 64 are refused, and the old name stays
    // untouched.
    if (length >= sizeof to) {
        hxCore::Print("ERROR!  %s of %zu characters refused (at most %d)\n", what, length,
                      GameSettings::kLevelNameSize - 1);
        return false;
    }
    std::memcpy(to, name, length + 1);
    return true;
}

// Rounded, not truncated: 40 % is stored as 0.39999998, and truncating would lose a percent on every
// round trip through the saved options.
std::int32_t ToPercent(float volume)
{
    return static_cast<std::int32_t>(std::lround(std::clamp(volume * 100.0f, 0.0f, 100.0f)));
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// vxHarnessInputRecorder, and the unique_ptr needs the complete type to delete it.
GameSettings::GameSettings() = default;
GameSettings::~GameSettings() = default;

void GameSettings::SetCurrentLevel(std::int32_t world, std::uint32_t levelIndex)
{
    if (world < 0 || world >= kNoWorld) {
        hxCore::Print("Warning: Invalid WorldNameEnum in GameSettings::SetCurrentLevel(): %d\n", world);
        // An index past the level records would be read later as one of them.
        mCurrentWorld = kNoWorld;
        mCurrentLevelIndex = kLevelNone;
        return;
    }
    // Limited while still unsigned: 0xFFFFFFFF becomes 12, whereas casting first would give a
    // negative index.
    const std::int32_t index = static_cast<std::int32_t>(std::min<std::uint32_t>(levelIndex, kLevelNone));
    mCurrentWorld = world;
    mCurrentLevelIndex = index;
    // The index counts through all worlds, the name within one: world 1 with index 6 gives 6 - 4 +
    // 1 = 3, so "duziz_03".
    std::snprintf(mCurrentLevel, sizeof mCurrentLevel, "%s%02d", kWorldPrefixes[world],
                  index - world * kLevelsPerWorld + 1);
    UpdatePendingCutscene(index);
}

// Indices 0, 3 and 7 give cutscenes 1, 2 and 3 until their level is completed; index 11 gives 4
// regardless. Any other case sends 0, which replaces a cutscene left pending by an earlier choice.
void GameSettings::UpdatePendingCutscene(std::int32_t levelIndex)
{
    auto completed = [this](std::int32_t level) { return mHooks.isLevelCompleted && mHooks.isLevelCompleted(level); };
    std::int32_t cutscene = 0;
    if ((levelIndex == 0 || levelIndex == 3 || levelIndex == 7) && !completed(levelIndex))
        cutscene = levelIndex == 0 ? 1 : levelIndex == 3 ? 2 : 3;
    else if (levelIndex == 11)
        cutscene = 4;
    if (mHooks.setPendingCutscene)
        mHooks.setPendingCutscene(cutscene);
}

void GameSettings::SetLevelFromName(const char* name)
{
    std::string lower = name ? name : "";
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::int32_t world = kNoWorld;
    for (std::int32_t w = 0; w < kNoWorld && world == kNoWorld; ++w)
        if (lower.find(kWorldWords[w]) != std::string::npos)
            world = w;
    // "Duziz_03" finds world 1 and n = 2, so index 1 * 4 + 2 = 6. If no world matched, the index
    // does not matter, since SetCurrentLevel rejects kNoWorld first.
    std::int32_t index = kLevelNone;
    for (std::int32_t n = 0; n < kLevelsPerWorld && index == kLevelNone; ++n)
        if (lower.find(kLevelWords[n]) != std::string::npos)
            index = world * kLevelsPerWorld + n;
    SetCurrentLevel(world, static_cast<std::uint32_t>(index));
}

bool GameSettings::SetLevelFileName(const char* name)
{
    if (!CopyName(mLevelFileName, name, "Level file name"))
        return false;
    // This can also rewrite mCurrentLevel, so a name meant to differ from the standard one must be
    // set afterwards.
    SetLevelFromName(mLevelFileName);
    return true;
}

// Changes the name only; world and level index stay. The return value tells whether the name was
// accepted, so a failed recording still returns true.
bool GameSettings::SetCurrentLevelName(const char* name)
{
    if (!CopyName(mCurrentLevel, name, "Level name"))
        return false;
    if (mHarness && !mRecordInput && mpHarnessMapper) {
        // "host:" and ".dem" add 9 characters to at most 63, which fits with the terminator.
        char path[kLevelNameSize + 16];
        std::snprintf(path, sizeof path, "host:%s.dem", mCurrentLevel);
        // Without its recording the replay plays no input, so its results would pass for a real run.
        if (!mpHarnessMapper->LoadRecording(path)) {
            hxCore::Print("ERROR!  The replay run has no usable input recording %s; the run fails\n", path);
            if (mHooks.failRun)
                mHooks.failRun();
        }
    }
    return true;
}

void GameSettings::SetInputRecorder(std::unique_ptr<vxHarnessInputRecorder> recorder)
{
    mpInputRecorder = std::move(recorder);
}

std::int32_t GameSettings::GetMusicVolume() const
{
    return ToPercent(hxAudio::AudioManager::GetInstance().GetMusicVolume());
}

std::int32_t GameSettings::GetSfxVolume() const
{
    return ToPercent(hxAudio::AudioManager::GetInstance().GetSoundEffectVolume());
}

void GameSettings::SetMusicVolume(std::uint32_t percent)
{
    // Capping in unsigned arithmetic also turns a negative number passed by a caller into 100.
    hxAudio::AudioManager::GetInstance().SetMusicVolume(static_cast<float>(std::min(percent, 100u)) * 0.01f);
}

void GameSettings::SetSfxVolume(std::uint32_t percent)
{
    hxAudio::AudioManager::GetInstance().SetSoundEffectVolume(static_cast<float>(std::min(percent, 100u)) * 0.01f,
                                                              true);
}

void GameSettings::SetLanguage(const char* name)
{
    hxCore::SystemInformation* info = GetSystemInformation();
    // A null name ends the loop before its first pass. The comparison is exact, including case,
    // and an unknown name keeps the current language.
    for (int i = 0; name && i < info->GetNumLanguages(); ++i) {
        const char* available = info->GetLanguageName(i);
        if (available && std::strcmp(available, name) == 0) {
            info->SetLanguage(info->GetLanguageId(i));
            return;
        }
    }
}
