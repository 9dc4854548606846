#pragma once

#include "hxcore/string/WideString.h"
#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxflashui/Player/FUIValue.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class HUDMessagePanel;

namespace hxFlashUI {
class FUIPlayer;
}

// The level's message box ("MessageBox"): short texts from string-table labels (a locked gate, a
// pick-up, a power box), shown one at a time in a HUD panel. A label queued while another shows
// replaces it once that one has been up for a second. The panel's movie asks for the text and
// reports when it has finished.
class ScaleformMessageBox : public hxGame::Object, public hxFlashUI::FUIActionScriptListener {
    HX_CLASS(ScaleformMessageBox)

public:
    static constexpr const char* kObjectName = "MessageBox";
    static constexpr std::uint32_t kOpenSound = 49;  // "men_messageboxappears.sfx"
    static constexpr std::uint32_t kCloseSound = 50; // "men_messageboxdisappears.sfx"
    static constexpr std::size_t kQueueSize = 4;
    // A message shows for at least this long before a queued one replaces it.
    static constexpr float kShortestShow = 1.0f;
    // The timer while idle: above the shortest show, so a queued label shows at once.
    static constexpr float kIdleTime = 2.0f;

    ScaleformMessageBox();
    ~ScaleformMessageBox() override;

    void Update(float seconds) override;
    void OnCreate() override;
    void OnDestroy() override;
    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

    // Queues a label; refused while the hero is dead. A repeat of the last label queued, or a label
    // past a full queue, is dropped.
    void DisplayMessageBox(const char* label);
    // Ends the message shown and drops every label waiting.
    void Close();
    // Shows or hides the panel with the HUD; while hidden, labels wait.
    void SetMovieVisible(bool show);

    // The level's box; null outside a level.
    static ScaleformMessageBox* Find();
    // DisplayMessageBox on the level's box; nothing without one.
    static void Display(const char* label);

    const HUDMessagePanel* GetPanel() const { return mpPanel.get(); }
    const WideString& GetMessageText() const { return mMessageText; }
    std::size_t GetQueueLength() const { return mQueue.size(); }

private:
    void ShowMessage(const char* label);
    void RemovePanel();
    // Leaves the Flash player and drops the panel and the queue; safe to repeat.
    void Release();

    WideString mMessageText;
    hxFlashUI::FUIValue mResult;
    bool mFinished = false;
    std::unique_ptr<HUDMessagePanel> mpPanel;
    float mTimer = kIdleTime;
    std::deque<std::string> mQueue;
    bool mVisible = true;
    std::uint32_t mLastLabelId = 0;
    hxFlashUI::FUIPlayer* mpFlashPlayer = nullptr; // the player listened to
};
