#include "Managers/ConversationText.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/string/StringManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kMissingText = "Conversation text not found!";

} // namespace

ConversationText::ConversationText()
{
    ConversationLine& error = mDefault.emplace_back();
    error.speaker = "Error: ";
    error.text = "Conversation not found!";
    error.panelArgument = "Not found";
}

void ConversationText::Load(const char* path)
{
    FileManager& files = FileManager::GetInstance();
    if (!files.FileExists(path)) {
        hxCore::Print("Warning: no conversation file %s; every conversation shows its error line\n", path);
        return;
    }
    void* buffer = nullptr;
    std::uint32_t size = 0;
    if (!files.LoadFile(path, &buffer, 0, 16, 0, 0, &size)) {
        hxCore::Print("ERROR!  Could not read the conversation file %s\n", path);
        return;
    }
    if (!LoadFromMemory(static_cast<const std::uint8_t*>(buffer), size))
        hxCore::Print("ERROR!  The conversation file %s is refused; every conversation shows its error line\n", path);
    files.UnloadFile(&buffer);
}

bool ConversationText::LoadFromMemory(const std::uint8_t* bytes, std::uint32_t size)
{
    // The whole file is checked before anything is added, so a refused file adds nothing.
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::uint32_t at = 0;
    while (at < size) {
        std::int32_t length = 0;
        if (size - at < sizeof(length)) {
            hxCore::Print("ERROR!  Conversations: the length at offset %u is cut short (%u bytes)\n", at, size);
            return false;
        }
        std::memcpy(&length, bytes + at, sizeof(length));
        at += sizeof(length);
        if (length < 0 || static_cast<std::uint32_t>(length) > kMaxStringLength ||
            static_cast<std::uint32_t>(length) > size - at) {
            hxCore::Print(
                "ERROR!  Conversations: a string of %d bytes at offset %u (of %u bytes, at most %u a string)\n", length,
                at - 4, size, kMaxStringLength);
            return false;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes + at), static_cast<std::uint32_t>(length));
        at += static_cast<std::uint32_t>(length);
        if (text.empty())
            continue;
        if (text.front() != '\n') {
            record.emplace_back(text);
            continue;
        }
        if (record.size() == kRecordStrings)
            records.push_back(std::move(record));
        record.clear();
    }
    // A last record without its end is dropped with the rest of the odd ones.
    for (const std::vector<std::string>& complete : records)
        AddRecord(complete);
    return true;
}

void ConversationText::AddRecord(const std::vector<std::string>& strings)
{
    ConversationLineList& lines = mConversations[strings[0]][CRC32String(strings[1].c_str())];
    ConversationLine& line = lines.emplace_back();
    line.number = std::atoi(strings[2].c_str());
    line.panelArgument = strings[3].c_str();
    // Any side but the right one is the left panel.
    line.side = strings[4] == "1" ? 1 : 0;
    line.speaker = strings[5].c_str();
    ResolveText(strings[6], line.text);
}

void ConversationText::ResolveText(const std::string& key, WideString& out)
{
    StringManager& strings = StringManager::GetInstance();
    if (!strings.HasString(key.c_str(), -1)) {
        out = kMissingText;
        return;
    }
    WideString found;
    strings.GetString(found, key.c_str(), -1);
    std::u16string text(found.GetBuffer(), found.GetLength());
    std::replace(text.begin(), text.end(), u'#', u'\n');
    out.Assign(text.data(), static_cast<std::uint32_t>(text.size()));
}

void ConversationText::Unload() { mConversations.clear(); }

bool ConversationText::FindConversation(const char* conversationName, const char* lineSet,
                                        const ConversationLineList*& out) const
{
    out = &mDefault;
    const auto conversation = mConversations.find(conversationName);
    if (conversation == mConversations.end())
        return false;
    const LineSets& sets = conversation->second;
    const auto lines = sets.find(CRC32String(lineSet));
    if (lines == sets.end())
        return false;
    out = &lines->second;
    return true;
}
