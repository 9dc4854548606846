/*
 * Converts conversation records from readable text to the binary file layout.
 * ReadConversationSource passes its line handler to ReadSourceText, and the handler has ReadRecord
 * check and split a line. WriteConversations then turns the records into length-prefixed strings,
 * one record after another.
 */
#include "tools/conversations/ConversationWriter.h"

#include "tools/support/NumberText.h"
#include "tools/support/SourceLine.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace hxTools {

namespace {

// Written through PutConversationString like a field, so a record ends with the bytes 01 00 00 00
// 0A.
const std::string kRecordEnd = "\n";

ConversationRecord ReadRecord(const std::string& line)
{
    std::istringstream in(line);
    ConversationRecord record;
    std::string number, side;
    // The number is read as text first, so that the range check below can report what was written.
    if (!(in >> record.conversation >> record.lineSet >> number >> record.portrait >> side >> record.textKey))
        throw std::invalid_argument("a record is: conversation line-set number portrait left|right text-key speaker");
    // The speaker comes last because it may contain spaces: "Old Man " becomes "Old Man". Trimming
    // also drops a trailing carriage return.
    std::getline(in >> std::ws, record.speaker);
    while (!record.speaker.empty() && std::isspace(static_cast<unsigned char>(record.speaker.back())))
        record.speaker.pop_back();
    if (record.speaker.empty())
        throw std::invalid_argument("no speaker name");
    if (!TryParseNumber(number, record.number))
        throw std::invalid_argument("the line number is not " + NumberRangeText<std::int32_t>() + ": " + number);
    if (side != "left" && side != "right")
        throw std::invalid_argument("the side is left or right, not " + side);
    record.right = side == "right";
    // Lengths are in bytes, not characters, and 1023 itself is accepted.
    for (const std::string* text :
         {&record.conversation, &record.lineSet, &record.portrait, &record.speaker, &record.textKey})
        if (text->size() > kMaxConversationString)
            throw std::invalid_argument("a field is longer than " + std::to_string(kMaxConversationString) + " bytes");
    return record;
}

} // namespace

void PutConversationString(std::vector<std::uint8_t>& bytes, std::string_view text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    // Low byte first: a length of 3 is written as 03 00 00 00. No terminator follows the text.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void PutConversationRecord(std::vector<std::uint8_t>& bytes, const std::vector<std::string>& strings)
{
    for (const std::string& text : strings)
        PutConversationString(bytes, text);
    PutConversationString(bytes, kRecordEnd);
}

void PutConversationRecord(std::vector<std::uint8_t>& bytes, const ConversationRecord& record)
{
    // The file order puts the speaker before the text key, the reverse of the source line. The
    // number goes out as decimal text and the side as "1" or "-1".
    PutConversationRecord(bytes, {record.conversation, record.lineSet, std::to_string(record.number), record.portrait,
                                  record.right ? "1" : "-1", record.speaker, record.textKey});
}

std::vector<std::uint8_t> WriteConversations(const std::vector<ConversationRecord>& records)
{
    // There is no header or record count, so an empty list gives no bytes.
    std::vector<std::uint8_t> bytes;
    for (const ConversationRecord& record : records)
        PutConversationRecord(bytes, record);
    return bytes;
}

bool ReadConversationSource(std::string_view source, std::vector<ConversationRecord>& out, std::string& error)
{
    // Collected apart from out, which keeps its old contents when a line fails.
    std::vector<ConversationRecord> records;
    const auto readLine = [&](const std::string& line) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#')
            records.push_back(ReadRecord(line));
    };
    if (!ReadSourceText(
            source, readLine, [] {}, error))
        return false;
    out = std::move(records);
    return true;
}

} // namespace hxTools
