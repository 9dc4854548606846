#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hxTools {

// One line of a conversation as the conversation file holds it.
struct ConversationRecord {
    std::string conversation;
    std::string lineSet;
    std::int32_t number = 0;
    std::string portrait; // handed to the panel as the line's panel argument
    bool right = false;   // the right panel, else the left
    std::string speaker;
    std::string textKey; // a key of the string tables
};

constexpr std::uint32_t kMaxConversationString = 1023;

// Appends one string: its length as a little-endian i32, then its bytes.
void PutConversationString(std::vector<std::uint8_t>& bytes, std::string_view text);
// Appends the strings as one record, closed by a line feed.
void PutConversationRecord(std::vector<std::uint8_t>& bytes, const std::vector<std::string>& strings);
void PutConversationRecord(std::vector<std::uint8_t>& bytes, const ConversationRecord& record);
std::vector<std::uint8_t> WriteConversations(const std::vector<ConversationRecord>& records);

// Reads a source of one record a line (blank lines and lines starting with "#" are skipped):
//     conversation  line-set  number  portrait  left|right  text-key  speaker name
// the speaker's name being the rest of the line. On a bad line, error names it and the result is false.
bool ReadConversationSource(std::string_view source, std::vector<ConversationRecord>& out, std::string& error);

} // namespace hxTools
