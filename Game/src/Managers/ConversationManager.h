#pragma once

#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxflashui/Player/FUIValue.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>

namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
} // namespace hxFlashUI

// The level's conversations ("ConversationMgr"): one at a time, in the world's panel movie, with
// the game paused and the input in conversation focus. Each line is typed out; Jump speeds the typing
// and, once the line is whole, goes on to the next.
class ConversationManager : public hxGame::Object, public hxFlashUI::FUIActionScriptListener {
    HX_CLASS(ConversationManager)

public:
    static constexpr const char* kObjectName = "ConversationMgr";

    ConversationManager();
    ~ConversationManager() override;

    bool StartConversation(const char* conversationName, const char* lineSet);
    bool IsConversationRunning() const;

    void Update(float seconds) override;
    void OnCreate() override;

    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

private:
    std::int32_t mMovieId = -1;
};
