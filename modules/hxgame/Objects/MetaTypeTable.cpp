/*
 * Splits an object-type file into records and finds them by id. A record is a 4-byte id, a 4-byte
 * body size and the body, whose first 4 bytes name the type it is based on. Load empties the
 * table, fills it in one pass and then has DropCycles remove the types whose chain of bases never
 * ends. The table points into the caller's buffer and copies no bodies, so the buffer must outlive
 * its use.
 */
#include "hxgame/Objects/MetaTypeTable.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/Streams/MemStream.h"

#include <vector>

namespace hxGame {

bool MetaTypeTable::Load(uint8_t* data, uint32_t size)
{
    Clear();
    hxCore::MemStream in;
    in.Open(data, size, 0);
    uint32_t position = 0;
    while (position < size) {
        uint32_t id = 0;
        uint32_t bodySize = 0;
        if (size - position < 8) {
            hxCore::Print("ERROR!  Object-type file: %u stray bytes at offset %u; file refused.\n", size - position,
                          position);
            Clear();
            return false;
        }
        in.ReadU32(id);
        in.ReadU32(bodySize);
        position += 8;
        // A body needs 4 bytes for the base id that GetBaseId reads. Comparing with the bytes
        // left, rather than adding to position, can't wrap round for a huge size.
        if (bodySize < 4 || bodySize > size - position) {
            hxCore::Print("ERROR!  Object-type file: type 0x%x at offset %u has size %u, %u bytes left; "
                          "file refused.\n",
                          id, position - 8, bodySize, size - position);
            Clear();
            return false;
        }
        // A repeated id replaces the earlier record.
        mTypes[id] = MetaType{data + position, bodySize};
        in.Seek(static_cast<int32_t>(bodySize), 1);
        position += bodySize;
    }
    DropCycles();
    return true;
}

const MetaTypeTable::MetaType* MetaTypeTable::Find(uint32_t id) const
{
    const auto found = mTypes.find(id);
    return found != mTypes.end() ? &found->second : nullptr;
}

uint32_t MetaTypeTable::GetBaseId(const MetaType& type)
{
    hxCore::MemStream in;
    in.Open(type.mpBody, type.mSize, 0);
    uint32_t baseId = 0;
    in.ReadU32(baseId);
    return baseId;
}

void MetaTypeTable::DropCycles()
{
    // Follows each type's chain of base ids; a chain that meets itself again, or joins a chain
    // already known to do so, can never reach a class.
    enum class State { Unknown, Visiting, Reaches, Loops };
    std::unordered_map<uint32_t, State> states;
    std::vector<uint32_t> path;
    for (const auto& [start, type] : mTypes) {
        path.clear();
        uint32_t id = start;
        State outcome = State::Reaches;
        for (;;) {
            const auto known = states.find(id);
            // With type 1 based on 2, 2 on 3 and 3 on 2, the walk meets 2 while it is still
            // Visiting, so 1, 2 and 3 are all marked Loops, though 1 only leads into the ring.
            if (known != states.end() && known->second != State::Unknown) {
                outcome = known->second == State::Visiting ? State::Loops : known->second;
                break;
            }
            const MetaType* next = Find(id);
            if (next == nullptr)
                break; // a class id: the chain ends
            states[id] = State::Visiting;
            path.push_back(id);
            id = GetBaseId(*next);
        }
        // The whole path shares one outcome, so no id is left Visiting for the next start and none
        // is walked twice.
        for (uint32_t visited : path)
            states[visited] = outcome;
    }
    for (const auto& [id, state] : states) {
        if (state == State::Loops) {
            hxCore::Print("ERROR!  Object type 0x%x is based on itself through its chain of types; refused.\n", id);
            mTypes.erase(id);
        }
    }
}

} // namespace hxGame
