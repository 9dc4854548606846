/*
 * Reads a ".STR" image in place and finds its texts by key hash. Load and LoadFromMemory both end
 * in Adopt, which checks the header, the table sizes, the chains and the texts before it records
 * any pointer; Find relies on those checks when it follows links and offsets. Texts are not
 * copied: a block passed from memory has to stay valid while the table uses it, whereas an image
 * read by Load is owned and given back by Unload.
 */
#include "hxcore/string/StringTable.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/FileManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Format = StringTableFormat;

namespace {

uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A table that fails a check is refused: logged, raised as an assertion, and left unloaded.
bool Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Returns false so that a failed check can log and leave in one statement. Messages are cut at 255
// characters.
bool Refuse(const char* format, ...)
{
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    hxCore::Print("ERROR!  %s\n", message);
    HX_ASSERT_MESSAGE(false, "%s", message);
    return false;
}

// A link is a byte offset from the start of the bucket table; it must name an entry of the table.
bool LinkTarget(uint32_t link, uint32_t bucketCount, uint32_t entryCount, uint32_t* index)
{
    // With 2 buckets the entries start at byte 8: link 8 names entry 0 and link 32 entry 1, while
    // link 20 is refused because 12 is not a multiple of 24. As there is at least one bucket, link
    // 0 can never name an entry, which leaves it free to mark the end of a chain.
    const uint64_t tableStart = uint64_t{bucketCount} * 4;
    if (link < tableStart)
        return false;
    const uint64_t offset = link - tableStart;
    if (offset % Format::kEntrySize != 0 || offset / Format::kEntrySize >= entryCount)
        return false;
    *index = static_cast<uint32_t>(offset / Format::kEntrySize);
    return true;
}

// Every chain must stay inside the entry table and end; entries shared by chains are walked once.
bool ChainsAreSound(const uint32_t* buckets, uint32_t bucketCount, const StringTable::Entry* entries,
                    uint32_t entryCount)
{
    // Meeting a kOnPath entry means the current walk has come back on itself. Meeting a kDone
    // entry ends the walk, because an earlier bucket proved the rest: if bucket 0 runs 0, 2 and
    // bucket 1 runs 1, 2, the second walk stops at 2.
    enum : uint8_t { kUnseen, kOnPath, kDone };
    std::vector<uint8_t> state(entryCount, kUnseen);
    std::vector<uint32_t> path;
    for (uint32_t bucket = 0; bucket < bucketCount; ++bucket) {
        // A first index past the entries (the empty mark among them) leaves the bucket without keys:
        // Find answers null for them, and the rest of the table serves.
        uint32_t index = buckets[bucket];
        if (index >= entryCount)
            continue;
        path.clear();
        while (state[index] == kUnseen) {
            state[index] = kOnPath;
            path.push_back(index);
            const uint32_t link = entries[index].link;
            if (link == 0)
                break;
            if (!LinkTarget(link, bucketCount, entryCount, &index))
                return Refuse(".STR entry %u links outside the entry table", path.back());
            if (state[index] == kOnPath)
                return Refuse(".STR chain of bucket %u loops", bucket);
        }
        // Marked done after the walk has ended, so that a loop within the same chain is still told
        // apart from a shared tail.
        for (uint32_t visited : path)
            state[visited] = kDone;
    }
    return true;
}

char16_t ReadUnit(const uint8_t* text, uint64_t index)
{
    char16_t unit;
    std::memcpy(&unit, text + index * 2, sizeof(unit));
    return unit;
}

// Every text must start on a unit boundary inside the text area and end with a 0 unit before its end.
bool TextsAreSound(const StringTable::Entry* entries, uint32_t entryCount, const uint8_t* text, uint64_t textBytes)
{
    // One scan from the back settles all texts: any start before the last 0 unit has a terminator
    // ahead of it. For the units A, 0, B the end is 2, so offsets 0 and 2 pass and offset 4 is
    // refused.
    uint64_t end = textBytes / 2; // one past the last 0 unit
    while (end > 0 && ReadUnit(text, end - 1) != 0)
        --end;
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint32_t offset = entries[i].textOffset;
        if (offset % 2 != 0 || offset / 2 >= end)
            return Refuse(".STR text of entry %u is not terminated inside the file", i);
    }
    return true;
}

} // namespace

// A constructor cannot report a refusal; IsLoaded tells whether the table was taken.
StringTable::StringTable(const char* path) { Load(path); }

StringTable::StringTable(const void* block, int ignored, int size) { LoadFromMemory(block, ignored, size); }

StringTable::~StringTable() { Unload(); }

uint64_t StringTable::HashKey(const char* name) { return HashString64(name, 1); }

bool StringTable::Load(const char* path)
{
    if (!path)
        return Refuse("Filename is NULL");
    // Loading over a loaded table would overwrite mImage, and an owned image could then no longer
    // be given back.
    if (IsLoaded())
        return Refuse("Error Loading .STR");
    FileManager& files = FileManager::GetInstance();
    const int32_t size = files.GetFileSize(path);
    // The size serves here just to detect a missing file; the checks in Adopt use the byte count
    // actually delivered.
    if (size == -1)
        return Refuse("Error Loading %s", path);
    void* image = nullptr;
    uint32_t delivered = 0;
    if (!files.LoadFile(path, &image, 0, 16, 0, 0, &delivered))
        return Refuse("Error loading .STR file!");
    if (!Adopt(static_cast<const uint8_t*>(image), static_cast<int>(delivered), false)) {
        files.UnloadFile(&image);
        return false;
    }
    // Set after Adopt, which clears the flag. On a refusal it stays false, which is why the image
    // is released by hand above.
    mOwned = true;
    return true;
}

bool StringTable::LoadFromMemory(const void* block, int, int size)
{
    if (size == -1 || !block)
        return Refuse("Error Loading .STR");
    if (IsLoaded())
        return Refuse("Error Loading .STR");
    return Adopt(static_cast<const uint8_t*>(block), size, true);
}

bool StringTable::Adopt(const uint8_t* image, int size, bool fromMemory)
{
    // Comes first because the checks below read header bytes up to 19. It also rejects negative
    // sizes, which would turn huge in the unsigned comparison further down.
    if (size < static_cast<int>(Format::kHeaderSize))
        return Refuse("Not an .STR File");
    if (std::memcmp(image, Format::kMagic, sizeof(Format::kMagic)) != 0)
        return Refuse("Not an .STR File");
    const uint8_t version = image[16];
    const uint8_t platform = image[17];
    if (platform != Format::kPlatform && fromMemory)
        return Refuse(".STR not processed for this platform (string: %d, target: %d)", platform, Format::kPlatform);
    if (platform != Format::kPlatform)
        return Refuse(".STR not processed for this platform");
    if (version != Format::kVersion)
        return Refuse("Invalid .STR File Version");
    // The tables are read through typed pointers. The header and both tables are multiples of 4
    // bytes long, so an aligned image keeps buckets, entries and the text area aligned too.
    if (reinterpret_cast<uintptr_t>(image) % alignof(Entry) != 0)
        return Refuse(".STR image is not aligned to 4 bytes");

    const uint32_t entryCount = ReadU32(image + 4);
    const uint32_t bucketCount = ReadU32(image + 8);
    // Lookups take the key modulo this count, so zero would divide by zero.
    if (bucketCount == 0)
        return Refuse(".STR has no buckets");
    // 151 buckets and 100 entries put the texts at 20 + 604 + 2400 = 3024. The sum is done in 64
    // bits so that large counts cannot wrap and slip past the size check.
    const uint64_t textStart =
        Format::kHeaderSize + uint64_t{bucketCount} * 4 + uint64_t{entryCount} * Format::kEntrySize;
    if (textStart > static_cast<uint64_t>(size))
        return Refuse(".STR tables run past the end of the file");

    const auto* buckets = reinterpret_cast<const uint32_t*>(image + Format::kHeaderSize);
    const auto* entries = reinterpret_cast<const Entry*>(buckets + bucketCount);
    const uint8_t* text = image + textStart;
    if (!ChainsAreSound(buckets, bucketCount, entries, entryCount) ||
        !TextsAreSound(entries, entryCount, text, size - textStart))
        return false;

    // Nothing can fail from here on, so a refused image leaves the members untouched.
    mEntryCount = entryCount;
    mHeaderWord = ReadU32(image + 12);
    mImage = image;
    mBuckets = buckets;
    mEntries = entries;
    mText = text;
    mImageSize = size;
    mBucketCount = bucketCount;
    mOwned = false;
    return true;
}

void StringTable::Unload()
{
    // A block from memory stays with its caller. Pointers handed out by Find into an owned image
    // must not be used after this.
    if (mOwned) {
        void* image = const_cast<uint8_t*>(mImage);
        FileManager::GetInstance().UnloadFile(&image);
    }
    // mBucketCount keeps its last value; lookups test IsLoaded before they use it.
    mEntryCount = 0;
    mImage = nullptr;
    mEntries = nullptr;
    mBuckets = nullptr;
    mText = nullptr;
    mOwned = false;
}

uint32_t StringTable::GetBucketEntry(uint64_t key) const
{
    // This is the stored word as it stands, so it can be an index past the entries; an unloaded
    // table answers with the empty mark.
    return IsLoaded() ? mBuckets[key % mBucketCount] : Format::kEmptyBucket;
}

const char16_t* StringTable::Find(uint64_t key) const
{
    if (!IsLoaded())
        return nullptr;
    // With 151 buckets, key 1000 goes to bucket 94, because 1000 - 6 * 151 = 94.
    uint32_t index = mBuckets[key % mBucketCount];
    if (index >= mEntryCount)
        return nullptr;
    // The chains were checked at load: every link names an entry and every chain ends.
    for (;;) {
        const Entry& entry = mEntries[index];
        // The whole key is compared because different keys share a bucket: 94 and 245 both land in
        // bucket 94 of 151. The high half is widened before the shift, which would be undefined on
        // 32 bits.
        if ((uint64_t{entry.keyHigh} << 32 | entry.keyLow) == key)
            return reinterpret_cast<const char16_t*>(mText + entry.textOffset);
        if (entry.link == 0)
            return nullptr;
        // Moves index on to the next entry. The result needs no test, since ChainsAreSound put
        // this same link through the same function at load.
        LinkTarget(entry.link, mBucketCount, mEntryCount, &index);
    }
}
