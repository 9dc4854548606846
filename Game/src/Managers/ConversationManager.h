#pragma once

#include "Managers/ConversationText.h"
#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxflashui/Player/FUIValue.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>
#include <string>

namespace hxFlashUI {
class FUIDisplayObject;
class FUIMovie;
class FUIMovieDef;
class FUIPlayer;
} // namespace hxFlashUI

// The level's conversations ("ConversationMgr"): one at a time, in the world's panel movie, with
// the game paused and the input in conversation focus. Each line is typed out; Jump speeds the typing
// and, once the line is whole, goes on to the next.
class ConversationManager : public hxGame::Object, public hxFlashUI::FUIActionScriptListener {
    HX_CLASS(ConversationManager)

public:
    static constexpr const char* kObjectName = "ConversationMgr";
    static constexpr std::uint32_t kConversationFocus = 2;
    static constexpr std::uint32_t kOpenSound = 47;  // "men_dialogueboxappears.sfx"
    static constexpr std::uint32_t kCloseSound = 48; // "men_dialogueboxdisappears.sfx"
    // Seconds a character; Jump held types four times as fast. A line waits a moment before typing.
    static constexpr double kRevealInterval = 2.0 / 60.0;
    static constexpr double kFastRevealInterval = 0.5 / 60.0;
    static constexpr double kRevealDelay = 0.25;

    // False, and nothing changes, while a conversation runs, without a living player or without the
    // panel movie. An unknown conversation shows its error line.
    bool StartConversation(const char* conversationName, const char* lineSet);
    bool IsConversationRunning() const;
    void NextLine();
    void EndConversation();
    void LoadConversationText();
    void UnloadConversationText();
    // The world's panel movie from the application's Flash player. Unloading ends a running
    // conversation; the Flash UI unloads the panel before it goes and loads it again when made anew.
    void LoadPanel();
    void UnloadPanel();

    void Update(float seconds) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;

    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

private:
    static constexpr std::uint32_t kNoMovie = 0xFFFFFFFFu;

    // The Flash player the panel was loaded by, while it is still the application's.
    hxFlashUI::FUIPlayer* LivePlayer() const;
    // The panel's root while its movie still plays in that player.
    hxFlashUI::FUIDisplayObject* PanelRoot() const;
    // Breaks the line before each word the panel says does not fit.
    void WrapLine();
    bool WillTextFit(const std::string& before, const std::string& word) const;
    void Reveal(float frameTime, bool fast);
    // Shows the line up to the given character; the rest stays hidden behind a cut.
    void ShowUpTo(std::uint32_t position);
    void DestroyMovie();

    ConversationText mText;
    const ConversationLineList* mpLines = nullptr;
    std::int32_t mLineIndex = -1;
    std::string mLine;                 // the current line in UTF-8, cut at mCutByte while typing
    std::uint32_t mCharacters = 0;     // characters in the line
    std::uint32_t mCutByte = 0;        // where the hidden part starts; the line's size when none is hidden
    char mHidden = 0;                  // the byte the cut covers
    std::uint32_t mRevealPosition = 0; // characters shown
    double mRevealTimer = 0.0;         // seconds; double, so that whole frames add up to whole characters
    hxFlashUI::FUIMovieDef* mpMovieDef = nullptr;
    hxFlashUI::FUIPlayer* mpPlayer = nullptr;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    std::uint32_t mMovieId = kNoMovie;
    hxFlashUI::FUIValue mTextValue;
    hxFlashUI::FUIValue mNameValue;
    bool mRestoreFocus = true;
};
