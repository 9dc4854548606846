/*
 * Holds the parts of the property kinds that need no template: reading fixed-size text, turning an
 * enum list into schema lines, and the object name property, which works through the object's own
 * accessors.
 */
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <cstring>
#include <string>

namespace hxGame {

namespace SerialiseDetail {

// The buffer is cleared first, so a short read leaves zeros behind the text. The last byte is
// always overwritten, so size must be at least 1 and at most size - 1 characters survive.
void ReadText(IInputStream& in, char* text, uint32_t size)
{
    std::memset(text, 0, size);
    in.Read(text, size, nullptr);
    text[size - 1] = '\0';
}

// "Off,0,On,1" gives two Enum elements. Empty pieces are dropped without changing turns, so
// "Off,,0" reads like "Off,0".
void WriteEnumPairs(hxCore::IOStream& out, const char* list)
{
    const std::string text(list != nullptr ? list : "");
    bool name = true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            const std::string piece = text.substr(start, end - start);
            if (name)
                out.Printf("\t\t\t<Enum Name=\"%s\" ", piece.c_str());
            else
                out.Printf("Value=\"%s\"/>\n", piece.c_str());
            name = !name;
        }
        start = end + 1;
    }
    if (!name)
        out.Printf("Value=\"\"/>\n"); // a name without a value still closes its line
}

} // namespace SerialiseDetail

uint32_t Serialise_NAME::GetPayloadSize() const { return Object::kNameSize; }

void Serialise_NAME::ReadPayload(Object& object, IInputStream& in) const
{
    char name[Object::kNameSize];
    SerialiseDetail::ReadText(in, name, Object::kNameSize);
    object.SetName(name);
}

void Serialise_NAME::WritePayload(const Object& object, IOutputStream& out) const
{
    out.Write(object.GetName(), Object::kNameSize);
}

void Serialise_NAME::WriteSchema(hxCore::IOStream& out) const
{
    out.Printf("\t\t<Variable Name=\"%s\" Type=\"String\" Length=\"%d\" Default=\"Unknown\" Semantic=\"NAME\" "
               "Metadata=\"%s\"/>\n",
               GetName(), static_cast<int>(Object::kNameSize), GetMetadata());
}

} // namespace hxGame
