#include "hxcore/string/TextMarkup.h"

#include "hxcore/Application.h"
#include "hxcore/string/StringTable.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kNameBytes = 128;
// A string that includes itself, directly or through others, would expand for ever.
constexpr int kMaxInsertions = 64;

struct MarkupState {
    char16_t* working = nullptr;
    std::unique_ptr<char16_t[]> ownedWorking;
    uint32_t capacity = 0;
    uint32_t length = 0;
    std::unique_ptr<char16_t[]> copy;
    std::unique_ptr<char[]> name;
    std::unique_ptr<TextMarkup::ColourSpan[]> spans;
};

MarkupState& State()
{
    static MarkupState state;
    return state;
}

char16_t Lower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

void AllocateHelpers(MarkupState& s, uint32_t units)
{
    s.copy = std::make_unique<char16_t[]>(units);
    s.name = std::make_unique<char[]>(kNameBytes);
    s.spans = std::make_unique<TextMarkup::ColourSpan[]>(TextMarkup::kMaxSpans);
    for (int i = 0; i < TextMarkup::kMaxSpans; ++i)
        s.spans[i] = {0, Colour(255, 255, 255, 255)};
    s.capacity = units;
}

// Copies the text into the working text, cut so that it and its terminator fit. The text may be an
// earlier result, that is the working text itself.
void StartWorking(MarkupState& s, const char16_t* text, uint32_t length)
{
    s.length = std::min(length, s.capacity - 1);
    std::memmove(s.working, text, s.length * sizeof(char16_t));
    s.working[s.length] = 0;
}

bool IsOpenTag(const MarkupState& s, uint32_t i)
{
    return i + 1 < s.length && s.working[i] == u'[' && s.working[i + 1] == u'[';
}

bool IsCloseTag(const MarkupState& s, uint32_t i)
{
    return i + 1 < s.length && s.working[i] == u']' && s.working[i + 1] == u']';
}

// Opens (or closes) the gap so that the units from `from` on start at `to`; refuses to grow the text
// beyond what the working text holds with its terminator.
bool MoveText(MarkupState& s, uint32_t from, uint32_t to)
{
    const uint32_t tail = s.length - from;
    if (to + tail >= s.capacity)
        return false;
    std::memmove(s.working + to, s.working + from, tail * sizeof(char16_t));
    s.length = to + tail;
    return true;
}

// Puts count units in place of the tag [start, end); the units are cut to the room left.
void ReplaceTag(MarkupState& s, uint32_t start, uint32_t end, const char16_t* units, uint32_t count)
{
    const uint32_t room = s.capacity - 1 - (s.length - (end - start));
    count = std::min(count, room);
    MoveText(s, end, start + count);
    // A loop, not memcpy: units is null when a tag is only removed.
    for (uint32_t k = 0; k < count; ++k)
        s.working[start + k] = units[k];
}

// Reads one or more decimal digits at *pos, modulo 65536.
bool ParseDecimal(const MarkupState& s, uint32_t* pos, char16_t* value)
{
    uint32_t at = *pos;
    uint16_t result = 0;
    while (at < s.length && s.working[at] >= u'0' && s.working[at] <= u'9')
        result = static_cast<uint16_t>(result * 10 + (s.working[at++] - u'0'));
    if (at == *pos)
        return false;
    *pos = at;
    *value = result;
    return true;
}

int HexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (Lower(unit) >= u'a' && Lower(unit) <= u'f')
        return Lower(unit) - u'a' + 10;
    return -1;
}

bool ParseHexByte(const MarkupState& s, uint32_t pos, uint8_t* value)
{
    const int high = HexDigit(s.working[pos]);
    const int low = HexDigit(s.working[pos + 1]);
    if (high < 0 || low < 0)
        return false;
    *value = static_cast<uint8_t>(high * 16 + low);
    return true;
}

// The name runs from pos to the first ']' or the end; at most 127 of its units, as bytes, are kept.
uint32_t ReadTagName(MarkupState& s, uint32_t pos)
{
    uint32_t end = pos;
    while (end < s.length && s.working[end] != u']')
        ++end;
    const uint32_t kept = std::min(end - pos, kNameBytes - 1);
    for (uint32_t i = 0; i < kept; ++i)
        s.name[i] = static_cast<char>(s.working[pos + i] & 0xFF);
    s.name[kept] = '\0';
    return end;
}

// Copies the table's text for the name into the copy buffer; 0 units when the table lacks it.
uint32_t FetchString(MarkupState& s, const StringTable* table)
{
    const char16_t* text = table ? table->FindByName(s.name.get()) : nullptr;
    uint32_t count = 0;
    for (; text && text[count] != 0 && count < s.capacity - 1; ++count)
        s.copy[count] = text[count];
    return count;
}

bool TagLetterIs(const MarkupState& s, uint32_t i, char16_t letter)
{
    return i + 2 < s.length && Lower(s.working[i + 2]) == letter;
}

bool TagHasColon(const MarkupState& s, uint32_t i) { return i + 3 < s.length && s.working[i + 3] == u':'; }

bool TryLineBreak(MarkupState& s, uint32_t* i)
{
    if (!(*i + 6 <= s.length && TagLetterIs(s, *i, u'b') && Lower(s.working[*i + 3]) == u'r' && IsCloseTag(s, *i + 4)))
        return false;
    const char16_t lineFeed = 10;
    ReplaceTag(s, *i, *i + 6, &lineFeed, 1);
    *i += 1;
    return true;
}

bool TryGlyph(MarkupState& s, uint32_t* i)
{
    if (!TagLetterIs(s, *i, u'g') || !TagHasColon(s, *i))
        return false;
    uint32_t end = *i + 4;
    char16_t glyph = 0;
    if (!ParseDecimal(s, &end, &glyph) || !IsCloseTag(s, end))
        return false;
    ReplaceTag(s, *i, end + 2, &glyph, 1);
    *i += 1;
    return true;
}

// The inserted text is scanned again from the tag's start, so tags inside it resolve as well.
bool TryString(MarkupState& s, uint32_t i, const StringTable* table, int* insertions)
{
    if (!TagLetterIs(s, i, u's') || !TagHasColon(s, i))
        return false;
    const uint32_t end = ReadTagName(s, i + 4);
    if (!IsCloseTag(s, end))
        return false;
    uint32_t count = 0;
    if (*insertions < kMaxInsertions) {
        count = FetchString(s, table);
        *insertions += count ? 1 : 0;
    } else if (*insertions == kMaxInsertions) {
        hxCore::Print("ERROR!  TextMarkup: more than %d nested strings, [[s:%s]] dropped\n", kMaxInsertions,
                      s.name.get());
        ++*insertions;
    }
    ReplaceTag(s, i, end + 2, s.copy.get(), count);
    return true;
}

// Removes a colour tag at i and reports its colour: [[c:RRGGBBAA]] or [[c]] for the default colour.
bool TakeColourTag(MarkupState& s, uint32_t i, Colour defaultColour, Colour* colour)
{
    if (!IsOpenTag(s, i) || !TagLetterIs(s, i, u'c'))
        return false;
    if (IsCloseTag(s, i + 3)) {
        *colour = defaultColour;
        ReplaceTag(s, i, i + 5, nullptr, 0);
        return true;
    }
    uint8_t rgba[4];
    if (!(TagHasColon(s, i) && i + 14 <= s.length && ParseHexByte(s, i + 4, &rgba[0]) &&
          ParseHexByte(s, i + 6, &rgba[1]) && ParseHexByte(s, i + 8, &rgba[2]) && ParseHexByte(s, i + 10, &rgba[3]) &&
          IsCloseTag(s, i + 12)))
        return false;
    *colour = Colour(rgba[0], rgba[1], rgba[2], rgba[3]);
    ReplaceTag(s, i, i + 14, nullptr, 0);
    return true;
}

bool IsBlack(Colour colour) { return (colour.r | colour.g | colour.b | colour.a) == 0; }

} // namespace

int TextMarkup::Initialise(uint32_t maxUnits, uint32_t* outBytes)
{
    MarkupState& s = State();
    if (s.working)
        return 0;
    if (maxUnits == 0) {
        *outBytes = 0;
        return 0;
    }
    s.ownedWorking = std::make_unique<char16_t[]>(maxUnits);
    s.working = s.ownedWorking.get();
    AllocateHelpers(s, maxUnits);
    *outBytes = maxUnits * 2;
    return 1;
}

void TextMarkup::SetBuffer(char16_t* buffer, uint32_t units)
{
    MarkupState& s = State();
    if (s.working || !buffer || units == 0)
        return;
    s.working = buffer;
    AllocateHelpers(s, units);
}

void TextMarkup::Shutdown() { State() = MarkupState{}; }

const char16_t* TextMarkup::Process(const char16_t* text, uint32_t length, const StringTable* table,
                                    uint32_t* outLength)
{
    MarkupState& s = State();
    if (!s.working || !text) {
        *outLength = text ? length : 0;
        return text;
    }
    StartWorking(s, text, length);
    int insertions = 0;
    uint32_t i = 0;
    while (i < s.length) {
        if (IsOpenTag(s, i) && (TryLineBreak(s, &i) || TryGlyph(s, &i) || TryString(s, i, table, &insertions)))
            continue;
        ++i;
    }
    s.working[s.length] = 0;
    *outLength = s.length;
    return s.working;
}

const char16_t* TextMarkup::ProcessColours(const char16_t* text, uint32_t length, Colour defaultColour,
                                           const ColourSpan** outSpans, int* outSpanCount, uint32_t* outLength)
{
    MarkupState& s = State();
    *outSpanCount = 0;
    if (!s.working || !text) {
        *outSpans = nullptr;
        *outLength = text ? length : 0;
        return text;
    }
    for (int i = 0; i < kMaxSpans / 2; ++i)
        s.spans[i].start = -1;
    StartWorking(s, text, length);
    uint32_t i = 0;
    while (i < s.length) {
        Colour colour;
        if (!TakeColourTag(s, i, defaultColour, &colour)) {
            ++i;
            continue;
        }
        // The coloured text begins where the tag was; tags past the table's end only leave the text.
        if (!IsBlack(colour) && *outSpanCount < kMaxSpans)
            s.spans[(*outSpanCount)++] = {static_cast<int32_t>(i), colour};
    }
    s.working[s.length] = 0;
    *outSpans = s.spans.get();
    *outLength = s.length;
    return s.working;
}
