/*
 * Serves files and read streams out of one pack image held in memory. Create checks the header,
 * the entry table and the range of each entry once, and the loads and streams rely on that instead
 * of checking the image again. Paths are looked up by hash through mIndex. LoadFile hands out
 * either a pointer into the image or a copy, and mLoaded remembers which, so that UnloadFile frees
 * only what was allocated here.
 */
#include "hxcore/filesystem/PackFile.h"

#include "hxcore/Application.h"
#include "hxcore/ByteOrder.h"
#include "hxcore/Hash.h"
#include "hxcore/memory/PC/PCMemoryHandler.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Copies the bytes because a table offset need not be a multiple of 4. Swapping only big-endian
// packs presumes a little-endian host.
uint32_t ReadWord(const uint8_t* at, bool bigEndian)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return bigEndian ? SwapU32(value) : value;
}

// Heap 1 is another name for heap 0.
int MainHeapAlias(int heap) { return heap == 1 ? 0 : heap; }

// Alignments 0 and 1 both ask for nothing, and testing them first also keeps 0 out of the modulo.
bool IsAligned(const void* at, uint32_t alignment)
{
    return alignment <= 1 || reinterpret_cast<uintptr_t>(at) % alignment == 0;
}

} // namespace

// The order of the checks matters: each one makes the reads after it stay inside the image. On
// null the image is untouched and remains the caller's.
std::unique_ptr<PackFile> PackFile::Create(void* image, uint32_t size, int mode, int heap)
{
    const auto* bytes = static_cast<const uint8_t*>(image);
    // The upper limit lets entry sizes and stream positions fit the int32_t that GetFileSize and
    // TellStream return.
    if (!bytes || size < kShortHeaderSize || size > INT32_MAX) {
        hxCore::Print("ERROR!  Packfile of %u bytes: no room for its header, or too large\n", size);
        return nullptr;
    }
    if ((bytes[0] & ~kFlagBigEndian) != 0 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0) {
        hxCore::Print("ERROR!  Packfile has unknown flags %02x %02x %02x %02x\n", bytes[0], bytes[1], bytes[2],
                      bytes[3]);
        return nullptr;
    }
    const bool bigEndian = (bytes[0] & kFlagBigEndian) != 0;
    const uint32_t count = ReadWord(bytes + 4, bigEndian);
    const uint32_t tableOffset = ReadWord(bytes + 8, bigEndian);
    if (count > kMaxEntries) {
        hxCore::Print("ERROR!  Packfile holds %u entries, more than %u\n", count, kMaxEntries);
        return nullptr;
    }
    // Summed in 64 bits, since a large offset would wrap: 0xFFFFFFF0 with 2 entries (24 bytes)
    // comes to 8 in 32 bits and would pass the check below.
    const uint64_t tableEnd = uint64_t{tableOffset} + uint64_t{count} * kEntrySize;
    if (tableOffset < kShortHeaderSize || tableEnd > size) {
        hxCore::Print("ERROR!  Packfile entry table at %u for %u entries lies outside its %u bytes\n", tableOffset,
                      count, size);
        return nullptr;
    }

    std::vector<Entry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes + tableOffset + i * kEntrySize;
        entries[i] = {ReadWord(at, bigEndian), ReadWord(at + 4, bigEndian), ReadWord(at + 8, bigEndian)};
        if (uint64_t{entries[i].offset} + entries[i].size > size) {
            hxCore::Print("ERROR!  Packfile entry %u (%u bytes at %u) lies outside its %u bytes\n", i, entries[i].size,
                          entries[i].offset, size);
            return nullptr;
        }
    }

    // The path list serves the listing only, so a short one (or one without separators) is no fault:
    // the entries it does not reach have no name. The last name may run to the end of the image.
    std::vector<std::string> names;
    const char* list = reinterpret_cast<const char*>(bytes) + tableEnd;
    const char* listEnd = reinterpret_cast<const char*>(bytes) + size;
    // Names pair with entries by position, the first name with entry 0. Text beyond the last
    // entry's name is ignored.
    while (names.size() < count && list < listEnd) {
        const char* end = std::find(list, listEnd, '\0');
        names.emplace_back(list, end);
        // Steps over the NUL only when there is one, so list never moves past listEnd.
        list = end + (end < listEnd ? 1 : 0);
    }
    return std::unique_ptr<PackFile>(new PackFile(image, mode, heap, std::move(entries), std::move(names)));
}

PackFile::PackFile(void* image, int mode, int heap, std::vector<Entry> entries, std::vector<std::string> names)
    : mMode(mode),
      mHeap(heap),
      mImage(static_cast<uint8_t*>(image)),
      mEntries(std::move(entries)),
      mNames(std::move(names))
{
    mIndex.reserve(mEntries.size());
    // emplace leaves an existing key alone, so among entries with equal hashes the first wins. The
    // later ones are still listed, but no path finds them.
    for (size_t i = 0; i < mEntries.size(); ++i)
        mIndex.emplace(mEntries[i].hash, static_cast<int>(i));
}

// The pointer holds only until the next load or unload, which may move or erase the strings.
const char* PackFile::GetLoadedName(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mLoadedNames.size()
               ? mLoadedNames[static_cast<size_t>(index)].c_str()
               : nullptr;
}

const char* PackFile::GetEntryName(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mNames.size() ? mNames[static_cast<size_t>(index)].c_str()
                                                                    : nullptr;
}

// Compares the hash alone, never the stored names, so a pack without a path list is searched just
// as well.
int PackFile::FindEntry(const char* path) const
{
    const auto found = mIndex.find(CRC32String(path, 0));
    return found == mIndex.end() ? -1 : found->second;
}

void PackFile::ListContents() const
{
    hxCore::Print("Listing contents..\n\n");
    uint64_t total = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        const Entry& entry = mEntries[static_cast<size_t>(i)];
        const char* name = GetEntryName(i);
        hxCore::Print(" %8u  %8x  %s\n", entry.size, entry.hash, name ? name : "");
        total += entry.size;
    }
    hxCore::Print("\n              %8d File(s) %8llu byte(s)\n", GetEntryCount(),
                  static_cast<unsigned long long>(total));
}

// A non-null *buffer is the caller's own destination; null asks for a pointer into the image or
// for a new block. When the load fails, *buffer and *delivered are left as they were. The data is
// in place on return whatever the flags.
bool PackFile::LoadFile(const char* path, void** buffer, uint32_t bufferSize, uint32_t alignment, int heap, uint32_t,
                        uint32_t* delivered)
{
    const int index = FindEntry(path);
    if (index < 0)
        return false;
    const Entry& entry = mEntries[static_cast<size_t>(index)];
    uint8_t* data = mImage + entry.offset;
    Loaded record{*buffer, false};
    if (record.buffer) {
        if (bufferSize < entry.size)
            return false;
        std::memcpy(record.buffer, data, entry.size);
    } else if (mMode == kResident && MainHeapAlias(heap) == MainHeapAlias(mHeap) && IsAligned(data, alignment)) {
        // No copy is made, so writing to this buffer changes the pack itself. With the image at
        // address 4096 and the file at offset 100, the data lies at 4196: fit for alignment 4, but
        // 4 bytes off for alignment 16, which takes the copying branch below.
        record.buffer = data;
    } else {
        // Only a different heap is reported; a copy made for alignment alone is silent.
        if (mMode == kResident && MainHeapAlias(heap) != MainHeapAlias(mHeap))
            hxCore::Print("File %s requested load to different memory type to resident packfile. Allocating memory.\n",
                          path);
        record.buffer = PCMemoryHandler::Alloc(entry.size, heap, alignment);
        if (!record.buffer)
            return false;
        record.owned = true;
        std::memcpy(record.buffer, data, entry.size);
    }
    *buffer = record.buffer;
    if (delivered)
        *delivered = entry.size;
    // Both lists grow together, and UnloadFile relies on equal indices. Buffers of the caller's
    // are recorded too, and count as loaded until they are unloaded.
    mLoaded.push_back(record);
    mLoadedNames.emplace_back(path);
    return true;
}

// Drops one record per call. A file loaded twice in place has two records with the same address
// and needs two unloads.
bool PackFile::UnloadFile(const void* buffer)
{
    for (size_t i = 0; i < mLoaded.size(); ++i) {
        if (mLoaded[i].buffer == buffer) {
            if (mLoaded[i].owned)
                PCMemoryHandler::Free(mLoaded[i].buffer);
            mLoaded.erase(mLoaded.begin() + static_cast<std::ptrdiff_t>(i));
            mLoadedNames.erase(mLoadedNames.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

int32_t PackFile::GetFileSize(const char* path)
{
    const int index = FindEntry(path);
    return index < 0 ? -1 : static_cast<int32_t>(mEntries[static_cast<size_t>(index)].size);
}

bool PackFile::IsFileLoaded(const void* buffer)
{
    return std::any_of(mLoaded.begin(), mLoaded.end(), [buffer](const Loaded& r) { return r.buffer == buffer; });
}

// The stream keeps a pointer into mEntries, which stays valid because the table is not changed
// after construction.
bool PackFile::OpenStream(StreamHandle stream, const char* path)
{
    const int index = FindEntry(path);
    if (index < 0)
        return false;
    mStreams.push_back({stream, &mEntries[static_cast<size_t>(index)], 0});
    return true;
}

bool PackFile::CloseStream(StreamHandle stream)
{
    return std::erase_if(mStreams, [stream](const Stream& s) { return s.stream == stream; }) > 0;
}

// The result points into mStreams, so it must not be kept across an OpenStream or CloseStream.
PackFile::Stream* PackFile::FindStream(StreamHandle stream)
{
    const auto found =
        std::find_if(mStreams.begin(), mStreams.end(), [stream](const Stream& s) { return s.stream == stream; });
    return found == mStreams.end() ? nullptr : &*found;
}

// Returns 1 once the position is at the end, even if this read got all it asked for. With 10
// bytes, position 8 and count 4, it copies 2 and returns 1. An unknown stream gives 0 bytes and 1,
// so a loop that reads to the end stops.
int PackFile::ReadStream(StreamHandle stream, void* destination, uint32_t count, uint32_t* countRead)
{
    Stream* open = FindStream(stream);
    // The subtraction cannot wrap, because reads and seeks both keep the position at or below the
    // size.
    const uint32_t n = open ? std::min(count, open->entry->size - open->position) : 0;
    if (n != 0) {
        std::memcpy(destination, mImage + open->entry->offset + open->position, n);
        open->position += n;
    }
    if (countRead)
        *countRead = n;
    return !open || open->position == open->entry->size ? 1 : 0;
}

// Origin 2 counts back from the end: in 100 bytes, offset 10 gives 90, while -10 gives 110 and is
// clamped to 100. An unknown origin leaves the position alone and still succeeds.
bool PackFile::SeekStream(StreamHandle stream, int32_t offset, int origin)
{
    Stream* open = FindStream(stream);
    if (!open)
        return false;
    const int64_t size = open->entry->size;
    int64_t position = open->position;
    switch (origin) {
    case 0: position = offset; break;
    case 1: position += offset; break;
    case 2: position = size - offset; break;
    default: return true;
    }
    open->position = static_cast<uint32_t>(std::clamp<int64_t>(position, 0, size));
    return true;
}

// An unknown stream gives 0, the same as a stream at its start.
int32_t PackFile::TellStream(StreamHandle stream)
{
    const Stream* open = FindStream(stream);
    return open ? static_cast<int32_t>(open->position) : 0;
}
