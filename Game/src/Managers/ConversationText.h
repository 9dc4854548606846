#pragma once

#include "hxcore/string/WideString.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// One line of a conversation: who says it, on which side of the panel, and the text in the current
// language.
struct ConversationLine {
    std::int32_t number = 0;
    WideString text;
    std::int32_t side = 0; // 0 the left panel, 1 the right
    WideString speaker;
    WideString panelArgument; // the portrait the panel shows
};

using ConversationLineList = std::vector<ConversationLine>;

// Every conversation of the game, read from "global/text/conversations.bin": length-prefixed
// strings, seven to a record, each record closed by a string that starts with a line feed. A record
// names its conversation and line set and adds one line to that set, so lines play in file order.
class ConversationText {
public:
    static constexpr const char* kFileName = "global/text/conversations.bin";
    static constexpr std::uint32_t kMaxStringLength = 1023;
    static constexpr std::uint32_t kRecordStrings = 7;

    ConversationText();

    // Adds the file's conversations. A missing file adds none; a file with a bad length adds none and
    // is logged.
    void Load(const char* path = kFileName);
    // The same for an image of the file; false when it was refused.
    bool LoadFromMemory(const std::uint8_t* bytes, std::uint32_t size);
    void Unload();

    // The conversation's lines, else the one error line and false.
    bool FindConversation(const char* conversationName, const char* lineSet, const ConversationLineList*& out) const;
    std::uint32_t GetConversationCount() const { return static_cast<std::uint32_t>(mConversations.size()); }

private:
    // A conversation's line sets, by the CRC of the line set's name.
    using LineSets = std::map<std::uint32_t, ConversationLineList>;

    void AddRecord(const std::vector<std::string>& strings);
    static void ResolveText(const std::string& key, WideString& out);

    std::unordered_map<std::string, LineSets> mConversations;
    ConversationLineList mDefault;
};
