#pragma once

#include "hxcore/string/WideString.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// One line of a conversation: who says it, on which side of the panel, and the text in the current
// language. The speaker and the portrait stay in UTF-8, as the panel takes them.
struct ConversationLine {
    std::int32_t number = 0;
    WideString text;
    std::int32_t side = 0; // 0 the left panel, 1 the right
    std::string speaker;
    std::string panelArgument; // the portrait the panel shows
};

// A deque: growing it copies no lines, which would copy every text.
using ConversationLineList = std::deque<ConversationLine>;

// Every conversation of the game, read from "global/text/conversations.bin": length-prefixed
// strings, seven to a record, each record closed by a string that starts with a line feed. A record
// names its conversation and line set and adds one line to that set, so lines play in file order.
class ConversationText {
public:
    static constexpr const char* kFileName = "global/text/conversations.bin";
    static constexpr std::uint32_t kMaxStringLength = 1023;
    static constexpr std::uint32_t kRecordStrings = 7;

    ConversationText();

    // Holds the file's conversations in place of any held before. A missing file gives none; a file
    // with a bad length gives none and is logged.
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
    // Conversations are found by views of their names.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // What one load carries from record to record.
    struct Scratch {
        std::string key;                       // the text key, terminated
        std::string_view name, lineSet;        // the last record's, in the file
        ConversationLineList* lines = nullptr; // their list
    };

    void AddRecord(const std::array<std::string_view, kRecordStrings>& strings, Scratch& scratch);
    static void ResolveText(const std::string& key, WideString& out);

    std::unordered_map<std::string, LineSets, NameHash, std::equal_to<>> mConversations;
    ConversationLineList mDefault;
};
