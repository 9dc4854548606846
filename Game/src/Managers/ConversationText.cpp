#include "Managers/ConversationText.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/string/StringManager.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kMissingText = "Conversation text not found!";

// Hands each string of the file to take, in order; false, logged, at the first length that is
// negative, too long, past the end or cut short.
template <class Take>
bool ForEachString(const std::uint8_t* bytes, std::uint32_t size, Take&& take)
{
    std::uint32_t at = 0;
    while (at < size) {
        std::int32_t length = 0;
        if (size - at < sizeof(length)) {
            hxCore::Print("ERROR!  Conversations: the length at offset %u is cut short (%u bytes)\n", at, size);
            return false;
        }
        std::memcpy(&length, bytes + at, sizeof(length));
        at += sizeof(length);
        if (length < 0 || static_cast<std::uint32_t>(length) > ConversationText::kMaxStringLength ||
            static_cast<std::uint32_t>(length) > size - at) {
            hxCore::Print(
                "ERROR!  Conversations: a string of %d bytes at offset %u (of %u bytes, at most %u a string)\n", length,
                at - 4, size, ConversationText::kMaxStringLength);
            return false;
        }
        take(std::string_view(reinterpret_cast<const char*>(bytes + at), static_cast<std::uint32_t>(length)));
        at += static_cast<std::uint32_t>(length);
    }
    return true;
}

// A string of the file as the C string it stands for: up to its first zero byte.
std::string_view CString(std::string_view text) { return text.substr(0, text.find('\0')); }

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
    Unload();
    std::array<std::string_view, kRecordStrings> record;
    std::uint32_t count = 0;
    Scratch scratch;
    const bool read = ForEachString(bytes, size, [&](std::string_view text) {
        if (text.empty())
            return;
        if (text.front() != '\n') {
            if (count < kRecordStrings)
                record[count] = text;
            ++count;
            return;
        }
        if (count == kRecordStrings)
            AddRecord(record, scratch);
        count = 0;
    });
    // A last record without its end is dropped with the rest of the odd ones; a refused file gives
    // nothing at all.
    if (!read)
        Unload();
    return read;
}

void ConversationText::AddRecord(const std::array<std::string_view, kRecordStrings>& strings, Scratch& scratch)
{
    // A conversation's lines mostly come in runs of one line set: a run finds its list once.
    const std::string_view name = CString(strings[0]);
    const std::string_view lineSet = CString(strings[1]);
    if (scratch.lines == nullptr || name != scratch.name || lineSet != scratch.lineSet) {
        auto conversation = mConversations.find(name);
        if (conversation == mConversations.end())
            conversation = mConversations.emplace(name, LineSets()).first;
        scratch.lines = &conversation->second[CRC32Buffer(lineSet.data(), static_cast<std::int32_t>(lineSet.size()))];
        scratch.name = name;
        scratch.lineSet = lineSet;
    }
    ConversationLine& line = scratch.lines->emplace_back();
    line.number = std::atoi(std::string(CString(strings[2])).c_str());
    line.panelArgument = CString(strings[3]);
    // Any side but the right one is the left panel.
    line.side = CString(strings[4]) == "1" ? 1 : 0;
    line.speaker = CString(strings[5]);
    scratch.key = CString(strings[6]);
    ResolveText(scratch.key, line.text);
}

void ConversationText::ResolveText(const std::string& key, WideString& out)
{
    if (!StringManager::GetInstance().TryGetStringByKey(out, StringManager::HashKey(key.c_str()), -1)) {
        out = kMissingText;
        return;
    }
    // Each "#" breaks the line.
    out.Replace(u'#', u'\n');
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
