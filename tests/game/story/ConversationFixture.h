#pragma once

#include "GameFixture.h"
#include "Managers/ConversationManager.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/conversations/ConversationWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace hxTest {

// The test level with conversations: their file from the conversation writer, their texts in the
// English string table and the two dialogue tones. The panel is the fake kit's, or the built movie.
class ConversationFixture : public GameFixture {
public:
    static constexpr const char* kPanel = "pc_conversation_system_rodar.ffx";
    static constexpr std::uint16_t kJump = kPadA;
    // String-table keys and their English texts.
    using Texts = std::vector<std::pair<std::string, std::string>>;

protected:
    // Conversation "talk", line set "1": one line of that text, by the speaker "Nitrous".
    static hxTools::ConversationRecord Line(std::int32_t number, const std::string& key, bool right = false);
    // A conversation of one line for each text, keyed "line1", "line2", ...
    static std::vector<hxTools::ConversationRecord> Lines(const Texts& texts);

    void WriteConversations(const std::vector<hxTools::ConversationRecord>& records, const Texts& texts);
    void StartStoryLevel(const std::vector<hxTools::ConversationRecord>& records, const Texts& texts);
    // The built panel movies, played through the real kit, for the next start.
    void UseBuiltPanels();

    ConversationManager& Conversations();
    hxUiKit::FakeKit& Kit();
    // What the fake panel is answered when it asks for the text.
    std::string Shown();
    // Frames, with the pad's buttons held, until the panel is answered the text (at most 400).
    int FramesUntilShown(const std::string& text, std::uint16_t buttons = 0);
};

} // namespace hxTest
