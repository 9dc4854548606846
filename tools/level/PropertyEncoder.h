#pragma once

#include "tools/objects/ObjectWriter.h"

#include <cstdint>
#include <map>
#include <string>

// Turns "Name=value" texts into property records by the kinds the registered classes declare.
// Object types declared in the same sources stand for the class they are made from.
class PropertyEncoder {
public:
    PropertyEncoder();

    // Records an object type: a new name over a class or another type. False when the base is unknown.
    bool AddType(const std::string& name, const std::string& base, std::string& error);
    // The class id behind a class or type name; 0 when neither.
    uint32_t ClassOf(const std::string& classOrType) const;
    // The id records use for it: the type's own id for a type, else the class id.
    static uint32_t TypeId(const std::string& classOrType);

    // False with a reason for a property the class lacks or a value its kind cannot take.
    bool Encode(uint32_t classId, const std::string& name, const std::string& value, hxTools::PropertyWriter& out,
                std::string& error) const;

private:
    std::map<uint32_t, uint32_t> mTypeClasses; // type id -> class id
};
