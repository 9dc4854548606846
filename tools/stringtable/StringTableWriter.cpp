/*
 * Builds the image of a hashed string table. ReadStringSource feeds "key = text" lines to AddUTF8,
 * and the Add methods all end in AddKey, which keeps the items in the order they came and refuses
 * a repeated key. Build then lays out the header, the buckets, the entries and the texts, linking
 * entries that share a bucket into a chain.
 */
#include "tools/stringtable/StringTableWriter.h"

#include "hxcore/string/StringTable.h"
#include "hxcore/string/WideString.h"

#include <cstring>
#include <sstream>

namespace hxTools {

namespace Format = StringTableFormat;

namespace {

// Overwrites four existing bytes, low byte first.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string Trim(const std::string& text)
{
    // Dropping '\r' lets sources with CRLF line ends read the same as those with LF.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

// At least one bucket is needed, because Build takes each key modulo the count.
StringTableWriter::StringTableWriter(uint32_t bucketCount) : mBucketCount(bucketCount ? bucketCount : 1) {}

bool StringTableWriter::Add(const char* keyName, const std::u16string& text)
{
    // Only the hash is kept, so two names with the same hash count as a repeated key.
    return AddKey(StringTable::HashKey(keyName), text);
}

bool StringTableWriter::AddUTF8(const char* keyName, const char* text)
{
    const WideString wide(text);
    return Add(keyName, wide.GetLength() ? std::u16string(wide.GetBuffer(), wide.GetLength()) : std::u16string());
}

bool StringTableWriter::AddKey(uint64_t key, const std::u16string& text)
{
    for (const Item& item : mItems)
        if (item.key == key)
            return false;
    mItems.push_back({key, text});
    return true;
}

std::vector<uint8_t> StringTableWriter::Build() const
{
    const size_t entryCount = mItems.size();
    const size_t bucketStart = Format::kHeaderSize;
    // The count is widened to size_t before the multiplication.
    const size_t entryStart = bucketStart + size_t{mBucketCount} * 4;
    const size_t textStart = entryStart + entryCount * Format::kEntrySize;
    size_t textBytes = 0;
    for (const Item& item : mItems)
        textBytes += (item.text.size() + 1) * 2;

    std::vector<uint8_t> out(textStart + textBytes, 0);
    std::memcpy(out.data(), Format::kMagic, sizeof(Format::kMagic));
    PutU32(out, 4, static_cast<uint32_t>(entryCount));
    PutU32(out, 8, mBucketCount);
    PutU32(out, 12, 1);
    out[16] = Format::kVersion;
    out[17] = Format::kPlatform;
    for (uint32_t bucket = 0; bucket < mBucketCount; ++bucket)
        PutU32(out, bucketStart + bucket * 4, Format::kEmptyBucket);

    // 0 can mean "no entry yet" because the entries lie behind the header and the buckets.
    std::vector<size_t> chainEnd(mBucketCount, 0); // last entry of each bucket's chain, as a byte position
    size_t textOffset = 0;
    for (size_t index = 0; index < entryCount; ++index) {
        const Item& item = mItems[index];
        const uint32_t bucket = static_cast<uint32_t>(item.key % mBucketCount);
        const size_t at = entryStart + index * Format::kEntrySize;
        PutU32(out, at, static_cast<uint32_t>(item.key));
        PutU32(out, at + 4, static_cast<uint32_t>(item.key >> 32));
        PutU32(out, at + 8, bucket);
        PutU32(out, at + 12, static_cast<uint32_t>(textOffset));
        // A bucket holds the index of its first entry, while a link holds the next entry's byte
        // distance from the bucket table. With 2 buckets, keys 2 and 4 both fall in bucket 0: the
        // bucket gets index 0, and the first entry's link gets 8 + kEntrySize. The link of a
        // chain's last entry keeps the 0 it was filled with.
        if (chainEnd[bucket])
            PutU32(out, chainEnd[bucket] + 16, static_cast<uint32_t>(at - bucketStart));
        else
            PutU32(out, bucketStart + bucket * 4, static_cast<uint32_t>(index));
        chainEnd[bucket] = at;
        for (char16_t unit : item.text) {
            out[textStart + textOffset] = static_cast<uint8_t>(unit);
            out[textStart + textOffset + 1] = static_cast<uint8_t>(unit >> 8);
            textOffset += 2;
        }
        textOffset += 2; // the terminating 0 unit
    }
    return out;
}

bool ReadStringSource(const std::string& source, StringTableWriter& writer, std::string& error)
{
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trim(line);
        // Only a '#' that starts the trimmed line makes a comment; later ones belong to the text.
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // Splits at the first '=', so "a = b = c" gives key "a" the text "b = c". The text may be
        // empty, the key may not.
        const size_t equals = trimmed.find('=');
        const std::string key = equals == std::string::npos ? std::string() : Trim(trimmed.substr(0, equals));
        if (key.empty()) {
            error = "line " + std::to_string(number) + ": expected \"key = text\"";
            return false;
        }
        // Strings added from earlier lines stay in the writer after a failure.
        if (!writer.AddUTF8(key.c_str(), Trim(trimmed.substr(equals + 1)).c_str())) {
            error = "line " + std::to_string(number) + ": key " + key + " is already defined";
            return false;
        }
    }
    return true;
}

} // namespace hxTools
