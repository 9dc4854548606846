/*
 * Plays a conversation from its first line to the return of gameplay focus. StartConversation
 * creates the movie, pauses the game and calls NextLine, which prepares a line; Update then types
 * it through Reveal and ShowUpTo, and the movie fetches the visible text through OnCall.
 * EndConversation undoes the pause and the muting, but leaves the focus to a later Update. The
 * movie and its player can go away independently, so LivePlayer and PanelRoot check the stored
 * pointers before they are used.
 */
#include "Managers/ConversationManager.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Input/vxInputActionMapper.h"
#include "Level/LevelSounds.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Application.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

HX_REGISTER_CLASS(ConversationManager, hxGame::Object, nullptr)

namespace {

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

std::string ToUtf8(const WideString& text)
{
    char* bytes = nullptr;
    const std::uint32_t size = text.ToUTF8Alloc(&bytes);
    // Takes ownership of the allocated buffer, so it is freed once the string has copied it.
    std::unique_ptr<char[]> owned(bytes);
    return std::string(bytes, size);
}

// UTF-8 bytes after the first of a character have the top bits 10: "é" is C3 A9, and A9 masked
// with C0 gives 80.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The panel movie of the current world.
const char* WorldSuffix()
{
    switch (VexaroonApp::GetInstance()->GetGameSettings()->GetCurrentWorld()) {
    case 0: return "_rodar";
    case 1: return "_duziz";
    case 2: return "_squall";
    default:
        hxCore::Print("WARNING: Unknown world in ConversationManager::OnCreate, loading Rodar conversation_system "
                      "ffx file\n");
        return "_rodar";
    }
}

} // namespace

void ConversationManager::OnCreate()
{
    hxGame::Object::OnCreate();
    LoadConversationText();
    LoadPanel();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
}

void ConversationManager::OnDestroy()
{
    UnloadConversationText();
    UnloadPanel();
    hxGame::Object::OnDestroy();
}

void ConversationManager::LoadPanel()
{
    UnloadPanel();
    // Tools and fuzz targets make objects outside the game.
    VexaroonApp* app = VexaroonApp::GetInstance();
    hxFlashUI::FUIPlayer* player = app != nullptr ? app->GetFlashPlayer() : nullptr;
    if (player == nullptr)
        return;
    char fileName[64];
    std::snprintf(fileName, sizeof(fileName), "pc_conversation_system%s.ffx", WorldSuffix());
    mpPlayer = player;
    mpMovieDef = player->LoadMovie(fileName);
}

void ConversationManager::UnloadPanel()
{
    // Must come first: ending the conversation destroys its movie through mpPlayer, before the
    // definition it was created from is released and the pointer is cleared.
    EndConversation();
    if (hxFlashUI::FUIPlayer* player = LivePlayer())
        player->ReleaseMovie(mpMovieDef);
    mpMovieDef = nullptr;
    mpPlayer = nullptr;
}

void ConversationManager::OnActivate()
{
    hxGame::Object::OnActivate();
    // Drops a focus change still pending from an earlier conversation, so the next Update does not
    // force gameplay focus.
    mRestoreFocus = false;
}

void ConversationManager::OnDeactivate()
{
    EndConversation();
    // Also restores the volume when no conversation was running, in which case EndConversation
    // returns early.
    Audio().RestoreSoundEffectVolume();
    hxGame::Object::OnDeactivate();
}

void ConversationManager::LoadConversationText()
{
    mText.Unload();
    mText.Load();
}

void ConversationManager::UnloadConversationText()
{
    mText.Unload();
    mLine.clear();
}

hxFlashUI::FUIPlayer* ConversationManager::LivePlayer() const
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    // The stored pointer is only compared, not followed, so a player that the application has
    // since replaced is not touched.
    return mpPlayer != nullptr && app != nullptr && app->GetFlashPlayer() == mpPlayer ? mpPlayer : nullptr;
}

hxFlashUI::FUIDisplayObject* ConversationManager::PanelRoot() const
{
    hxFlashUI::FUIPlayer* player = LivePlayer();
    // The movie is looked up by its id first; mpMovie is followed only if the player still returns
    // that same movie.
    return player != nullptr && mpMovie != nullptr && player->FindMovie(mMovieId) == mpMovie ? mpMovie->GetRoot()
                                                                                             : nullptr;
}

bool ConversationManager::IsConversationRunning() const { return mMovieId != kNoMovie; }

bool ConversationManager::StartConversation(const char* conversationName, const char* lineSet)
{
    const PlayerCharacter* hero = GetPlayerCharacter();
    if (IsConversationRunning() || hero == nullptr || hero->IsDead())
        return false;
    hxFlashUI::FUIPlayer* player = LivePlayer();
    std::uint32_t id = kNoMovie;
    // Created before anything else changes, so a failure here leaves sound, pause and focus as
    // they were.
    hxFlashUI::FUIMovie* movie = player != nullptr ? player->CreateMovie(mpMovieDef, &id, nullptr, true) : nullptr;
    if (movie == nullptr) {
        hxCore::Print("ERROR!  No conversation panel movie: the conversation %s %s does not start\n", conversationName,
                      lineSet);
        return false;
    }

    Audio().MuteSoundEffects();
    PlayLevelSound(kOpenSound);
    // A failed search still points mpLines at the error line, so the conversation goes on and
    // shows it.
    if (!mText.FindConversation(conversationName, lineSet, mpLines))
        hxCore::Print("ERROR: Can't find conversation!!\n");
    VexaroonApp* app = VexaroonApp::GetInstance();
    app->SetPaused(1);
    app->SetInputFocus(kConversationFocus);
    // Set before NextLine, because PanelRoot needs both the movie and its id, and OnCall answers
    // only for this movie.
    mpMovie = movie;
    mMovieId = id;
    player->SetMovieViewport(id, app->GetFlashViewportHigh());
    player->AddListener(this);
    mLineIndex = -1;
    NextLine();
    return true;
}

void ConversationManager::NextLine()
{
    ++mLineIndex;
    mLine.clear();
    if (mpLines == nullptr || static_cast<std::size_t>(mLineIndex) >= mpLines->size()) {
        EndConversation();
        return;
    }
    const ConversationLine& line = (*mpLines)[static_cast<std::size_t>(mLineIndex)];
    const hxFlashUI::FUIValue argument(line.panelArgument.c_str());
    // mLine is still empty here, so a request for the text during this call gets an empty string.
    if (hxFlashUI::FUIDisplayObject* panel = PanelRoot())
        panel->Invoke(line.side == 1 ? "BringOnRightPanel" : "BringOnLeftPanel", &argument, 1);

    mLine = ToUtf8(line.text);
    WrapLine();
    mCharacters = 0;
    for (char byte : mLine)
        mCharacters += IsContinuationByte(byte) ? 0 : 1;
    // Marks nothing as hidden. Otherwise ShowUpTo would first write the previous line's covered
    // byte into this one.
    mCutByte = static_cast<std::uint32_t>(mLine.size());
    mRevealPosition = 0;
    ShowUpTo(0);
    // Starting below zero delays the typing: at normal speed the first character appears after
    // 0.25 + 1/30, about 0.28 seconds.
    mRevealTimer = -kRevealDelay;
}

void ConversationManager::WrapLine()
{
    // Multi-byte characters hold no space or line feed bytes, so words split at bytes.
    std::size_t wordStart = 0;
    // Runs one step past the end, where an imaginary space closes the last word. For "Hello there"
    // that step tests "there" after "Hello "; if it does not fit, the space at index 5 becomes a
    // line feed. The length stays the same, and later tests see the breaks already made.
    for (std::size_t i = 0; i <= mLine.size(); ++i) {
        const char byte = i < mLine.size() ? mLine[i] : ' ';
        if (byte == '\n') {
            wordStart = i + 1;
            continue;
        }
        if (byte != ' ')
            continue;
        if (i > wordStart && wordStart > 0 &&
            !WillTextFit(mLine.substr(0, wordStart), mLine.substr(wordStart, i - wordStart)))
            mLine[wordStart - 1] = '\n';
        wordStart = i + 1;
    }
}

bool ConversationManager::WillTextFit(const std::string& before, const std::string& word) const
{
    const hxFlashUI::FUIValue arguments[2] = {hxFlashUI::FUIValue(before.c_str()), hxFlashUI::FUIValue(word.c_str())};
    hxFlashUI::FUIDisplayObject* panel = PanelRoot();
    const hxFlashUI::FUIValue* fits = panel != nullptr ? panel->Invoke("WillTextFit", arguments, 2) : nullptr;
    // Without a panel or a boolean answer the word counts as fitting, so the line stays unbroken
    // there.
    return fits == nullptr || fits->GetType() != hxFlashUI::FUIValue::eBool || fits->GetBool();
}

// Hides the rest by putting a zero byte at the cut, where c_str() ends for the movie, while mLine
// keeps its full size. The byte covered last time is put back first. In "né!" position 2 puts the
// cut at byte 3, over the "!"; a position past the end hides nothing.
void ConversationManager::ShowUpTo(std::uint32_t position)
{
    if (mCutByte < mLine.size())
        mLine[mCutByte] = mHidden;
    // A whole character at a time, so the movie never gets half a letter.
    std::uint32_t byte = 0;
    for (; position > 0 && byte < mLine.size(); --position)
        do
            ++byte;
        while (byte < mLine.size() && IsContinuationByte(mLine[byte]));
    mCutByte = byte;
    if (mCutByte < mLine.size()) {
        mHidden = mLine[mCutByte];
        mLine[mCutByte] = '\0';
    }
}

void ConversationManager::Reveal(float frameTime, bool fast)
{
    const double interval = fast ? kFastRevealInterval : kRevealInterval;
    double t = mRevealTimer + frameTime;
    // Several characters can appear in one frame, and the remainder carries over: 0.08 seconds at
    // 1/30 each gives two characters and leaves about 0.013. During the delay the result is
    // negative or zero and nothing is shown.
    const double steps = std::floor(t / interval);
    if (steps > 0.0) {
        mRevealPosition += static_cast<std::uint32_t>(steps);
        ShowUpTo(mRevealPosition);
        t -= steps * interval;
    }
    mRevealTimer = t;
}

void ConversationManager::Update(float seconds)
{
    hxGame::Object::Update(seconds);
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app == nullptr)
        return;
    if (!IsConversationRunning()) {
        // Runs in an update after the one that ended the conversation, so the Jump press that
        // closed the last line is handled before gameplay has the focus again.
        if (mRestoreFocus) {
            app->SetInputFocus(VexaroonApp::kFocusGameplay);
            mRestoreFocus = false;
        }
        return;
    }
    const vxInputActionMapper* input = app->GetInputMapper();
    if (mRevealPosition >= mCharacters) {
        if (input != nullptr && input->IsPressed(kActionJump, kConversationFocus))
            NextLine();
        return;
    }
    // Typing advances by the application's frame time, not by the seconds passed to Update.
    Reveal(app->GetFrameTime(), input != nullptr && input->IsHeld(kActionJump, kConversationFocus));
}

void ConversationManager::EndConversation()
{
    if (!IsConversationRunning())
        return;
    PlayLevelSound(kCloseSound);
    Audio().RestoreSoundEffectVolume();
    // The list belongs to mText; once this is null, OnCall gives the closing movie no more text.
    mpLines = nullptr;
    mLine.clear();
    VexaroonApp::GetInstance()->SetPaused(0);
    if (PlayerCamera* camera = GetPlayerCamera())
        camera->SetEnabled(true);
    mRestoreFocus = true;
    DestroyMovie();
}

void ConversationManager::DestroyMovie()
{
    if (hxFlashUI::FUIPlayer* player = LivePlayer()) {
        if (PanelRoot() != nullptr)
            player->DestroyMovie(mpMovie);
        player->RemoveListener(this);
    }
    // Reset even when the player is gone, since mMovieId alone decides whether a conversation
    // counts as running.
    mpMovie = nullptr;
    mMovieId = kNoMovie;
}

const hxFlashUI::FUIValue* ConversationManager::OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                                       const hxFlashUI::FUIValue*, std::uint32_t)
{
    // Calls from other movies, or outside a valid line, get no answer. Answers are kept in
    // members, so the returned pointer stays valid after the call.
    if (movie != mpMovie || mpLines == nullptr || mLineIndex < 0 ||
        static_cast<std::size_t>(mLineIndex) >= mpLines->size())
        return nullptr;
    if (std::strcmp(method, "GetConversationString") == 0)
        return &mTextValue.SetString(mLine.c_str());
    if (std::strcmp(method, "GetNameString") == 0)
        return &mNameValue.SetString((*mpLines)[static_cast<std::size_t>(mLineIndex)].speaker.c_str());
    return nullptr;
}
