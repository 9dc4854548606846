/*
 * Builds the files a conversation needs in memory, starts the test level on them and reads back
 * what the panel would show. The records carry string-table keys, and the texts go into a separate
 * English table under the same keys, so both have to come from matching data. Everything goes
 * through mLevelFiles, which must be filled before the level starts. The reading helpers ask the
 * fake kit the panel's own question and so work only while that kit is in use.
 */
#include "ConversationFixture.h"

#include "UI/VexaroonFlashPlayer.h"
#include "tools/stringtable/StringTableWriter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hxTest {

hxTools::ConversationRecord ConversationFixture::Line(std::int32_t number, const std::string& key, bool right)
{
    return {"talk", "1", number, "nitrous", right, "Nitrous", key};
}

std::vector<hxTools::ConversationRecord> ConversationFixture::Lines(const Texts& texts)
{
    std::vector<hxTools::ConversationRecord> records;
    // The size is read before the push, so numbers run from 1 in the order of the texts. The keys
    // are taken from the pairs as given.
    for (const auto& [key, text] : texts)
        records.push_back(Line(static_cast<std::int32_t>(records.size() + 1), key));
    return records;
}

void ConversationFixture::WriteConversations(const std::vector<hxTools::ConversationRecord>& records,
                                             const Texts& texts)
{
    hxTools::StringTableWriter table;
    for (const auto& [key, text] : texts)
        table.AddUTF8(key.c_str(), text.c_str());
    mLevelFiles["strings/english.str"] = table.Build();
    mLevelFiles["global/text/conversations.bin"] = hxTools::WriteConversations(records);
}

void ConversationFixture::StartStoryLevel(const std::vector<hxTools::ConversationRecord>& records, const Texts& texts)
{
    WriteConversations(records, texts);
    StartTestLevel(kTestLevel, {}, {ConversationManager::kOpenSound, ConversationManager::kCloseSound});
}

void ConversationFixture::UseBuiltPanels()
{
    for (const char* world : {"rodar", "duziz", "squall"}) {
        const std::string movie = std::string("flashfx/pc_conversation_system_") + world + ".ffx";
        std::ifstream built(std::string(HX_DEMO_DATA "/") + movie, std::ios::binary);
        // A movie that cannot be opened yields an empty entry here, without an error.
        mLevelFiles[movie] = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {});
    }
    UseRealUiKit();
}

ConversationManager& ConversationFixture::Conversations()
{
    ConversationManager* conversations = Find<ConversationManager>(ConversationManager::kObjectName);
    if (conversations == nullptr)
        throw std::runtime_error("no conversation manager");
    return *conversations;
}

// The cast holds only on the fake kit. After UseRealUiKit a test has to read the movie through the
// player instead.
hxUiKit::FakeKit& ConversationFixture::Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }

std::string ConversationFixture::Shown()
{
    hxUiKit::Value answer;
    Kit().CallOut(kPanel, "GetConversationString", {}, &answer);
    return answer.text;
}

int ConversationFixture::FramesUntilShown(const std::string& text, std::uint16_t buttons)
{
    Pad().Set(buttons);
    int frames = 0;
    // The text is compared before each frame, so a text already whole gives 0. A text that never
    // comes gives 400, which is why callers check for less than 400.
    while (Shown() != text && frames < 400) {
        Frame();
        ++frames;
    }
    Pad().Set(0);
    return frames;
}

} // namespace hxTest
