/*
 * Resolves class and object type names to class ids and turns a property's text into a typed
 * record. Names are handled as CRC32 hashes. AddType fills the map that ClassOf consults before
 * the shared class factory. Encode takes a class id, finds the property's variable, reads its kind
 * from the schema text the variable writes, and picks the parser and the record call by that kind.
 */
#include "tools/level/PropertyEncoder.h"

#include "Level/LevelClasses.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/ClassRegistry/ClassFactory.h"
#include "hxgame/Serialisation/SerialiseVariable.h"
#include "hxgame/Serialisation/Serialiser.h"
#include "tools/support/NumberText.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// The property's kind and length as its schema line names them.
struct Kind {
    std::string type;
    uint32_t length = 0;
};

// Returns what stands between the quotes, so Type="Float" gives Float; an absent attribute gives
// an empty string.
std::string Attribute(const std::string& line, const char* name)
{
    const std::string key = std::string(name) + "=\"";
    const auto at = line.find(key);
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size();
    return line.substr(start, line.find('"', start) - start);
}

Kind KindOf(const hxGame::SerialiseVariable& variable)
{
    hxCore::MemStream stream;
    stream.Create(nullptr, 512, 1, 16, 0);
    variable.WriteSchema(stream);
    // The write position supplies the length, so the text needs no terminator. A missing Length
    // becomes 0 through atoi, and Encode then refuses every text for that property.
    const std::string line(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.Tell()));
    return {Attribute(line, "Type"), static_cast<uint32_t>(std::atoi(Attribute(line, "Length").c_str()))};
}

bool Floats(const std::string& text, size_t count, std::vector<float>& out)
{
    std::stringstream in(text);
    out.clear();
    for (std::string piece; std::getline(in, piece, ',');) {
        char* end = nullptr;
        out.push_back(std::strtof(piece.c_str(), &end));
        // strtof accepts a numeric prefix, so the end check refuses "1.5x". An empty piece, as in
        // "1,,2", would pass that check and needs its own.
        if (piece.empty() || *end != '\0')
            return false;
    }
    return out.size() == count;
}

// "true", "false" or a whole number in C notation that fits T.
template <class T>
bool Integer(const std::string& text, T& out)
{
    if (text == "true" || text == "false") {
        out = text == "true";
        return true;
    }
    return hxTools::TryParseNumber(text, out, 0);
}

} // namespace

// ClassOf and Encode query the shared factory without initialising it, so that has to happen here.
PropertyEncoder::PropertyEncoder()
{
    CountLevelClasses();
    hxGame::ClassFactory::GetInstance().Initialise();
}

uint32_t PropertyEncoder::TypeId(const std::string& classOrType) { return CRC32String(classOrType.c_str()); }

uint32_t PropertyEncoder::ClassOf(const std::string& classOrType) const
{
    const uint32_t id = TypeId(classOrType);
    // Types are looked up first, so a type that shares a class's name hides the class.
    const auto type = mTypeClasses.find(id);
    if (type != mTypeClasses.end())
        return type->second;
    return hxGame::ClassFactory::GetInstance().FindClass(id) != nullptr ? id : 0;
}

// The base is resolved to its class at once, so chains stay flat: a type over another type maps
// straight to the underlying class. A base type must therefore be added before the types made from
// it, and repeating a name replaces its entry.
bool PropertyEncoder::AddType(const std::string& name, const std::string& base, std::string& error)
{
    const uint32_t classId = ClassOf(base);
    if (classId == 0) {
        error = "unknown class or object type '" + base + "'";
        return false;
    }
    mTypeClasses[TypeId(name)] = classId;
    return true;
}

bool PropertyEncoder::Encode(uint32_t classId, const std::string& name, const std::string& value,
                             hxTools::PropertyWriter& out, std::string& error) const
{
    const hxGame::ClassFactory& classes = hxGame::ClassFactory::GetInstance();
    const hxGame::SerialiseVariable* variable = nullptr;
    // The first match along the walk is kept; a later class with the same property does not
    // replace it.
    classes.WalkChain(classes.FindClass(classId), [&](const hxGame::ClassInfo& info) {
        if (variable == nullptr && info.mpSerialiser != nullptr)
            variable = info.mpSerialiser->Find(CRC32String(name.c_str()));
    });
    if (variable == nullptr) {
        error = "no property '" + name + "'";
        return false;
    }
    const Kind kind = KindOf(*variable);
    const auto bad = [&]() {
        error = "'" + value + "' is not a value of " + kind.type + " property '" + name + "'";
        return false;
    };
    std::vector<float> floats;
    int32_t integer = 0;
    uint32_t colour = 0;
    if (kind.type == "Float") {
        if (!Floats(value, 1, floats))
            return bad();
        out.F32(name.c_str(), floats[0]);
    } else if (kind.type == "Int" || kind.type == "Bool" || kind.type == "Enum") {
        if (!Integer(value, integer))
            return bad();
        out.S32(name.c_str(), integer);
    } else if (kind.type == "Class" || kind.type == "ObjRef") {
        // Only the hash is stored; the name is not checked against known classes or objects.
        out.U32(name.c_str(), CRC32String(value.c_str()));
    } else if (kind.type == "Colour") {
        // Exactly eight hex digits, without a prefix. The added 0x makes the parser read them as
        // hex, and the target is unsigned because 80000000 exceeds the int32_t maximum.
        if (value.size() != 8 || !Integer("0x" + value, colour))
            return bad();
        out.U32(name.c_str(), colour);
    } else if (kind.type == "Asset" || kind.type == "String") {
        // One character of the field is kept free: length 8 takes at most 7.
        if (value.size() >= kind.length)
            return bad();
        out.Text(name.c_str(), value.c_str(), kind.length);
    } else if (kind.type == "Vector") {
        if (!Floats(value, 3, floats))
            return bad();
        out.Vector(name.c_str(), floats[0], floats[1], floats[2]);
    } else {
        error = "property '" + name + "' has a kind the compiler cannot write";
        return false;
    }
    return true;
}
