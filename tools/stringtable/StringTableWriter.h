#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hxTools {

// Builds ".STR" images: texts in entry order, chains linked in the order keys were added.
class StringTableWriter {
public:
    static constexpr uint32_t kDefaultBuckets = 761;

    explicit StringTableWriter(uint32_t bucketCount = kDefaultBuckets);

    // False (and nothing added) when the key, or another name with the same hash, is already there.
    bool Add(const char* keyName, const std::u16string& text);
    bool AddUTF8(const char* keyName, const char* text);
    bool AddKey(uint64_t key, const std::u16string& text);

    std::vector<uint8_t> Build() const;

private:
    struct Item {
        uint64_t key;
        std::u16string text;
    };
    uint32_t mBucketCount;
    std::vector<Item> mItems;
};

// Reads a source of "key = text" lines (UTF-8; blank lines and lines starting with "#" are skipped)
// into the writer. On a bad line, error names it and the result is false.
bool ReadStringSource(const std::string& source, StringTableWriter& writer, std::string& error);

} // namespace hxTools
