#pragma once

#include <cstdint>
#include <unordered_map>

namespace hxGame {

// The object types of one loaded object-type file (".omt"): records of
// {type id, body size S, body: class id then S - 4 bytes of property records}.
// The table points into the caller's buffer and checks every size against it.
class MetaTypeTable {
public:
    struct MetaType {
        uint8_t* mpBody = nullptr;
        uint32_t mSize = 0;
    };

    // Indexes the records of data; on sizes that don't fit it logs, stays empty and returns false.
    // Types whose class ids lead back into themselves are dropped with a log line.
    bool Load(uint8_t* data, uint32_t size);
    void Clear() { mTypes.clear(); }
    const MetaType* Find(uint32_t id) const;
    // The class (or object type) id a type's objects are made from.
    static uint32_t GetBaseId(const MetaType& type);

private:
    void DropCycles();

    std::unordered_map<uint32_t, MetaType> mTypes;
};

} // namespace hxGame
