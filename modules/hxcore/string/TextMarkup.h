#pragma once

#include "hxcore/maths/Colour.h"

#include <cstdint>

class StringTable;

// The program's one processor of the tags in localised texts: [[br]], [[g:code]] and [[s:name]] are
// resolved by Process, [[c:RRGGBBAA]] and [[c]] turned into colour spans by ProcessColours.
// Results live in the processor's working text and stay valid until the next call.
class TextMarkup {
public:
    struct ColourSpan {
        int32_t start;
        Colour colour;
    };
    static constexpr int kMaxSpans = 16;

    // 0 when already set up or when no units are asked for; else reports maxUnits * 2 bytes.
    static int Initialise(uint32_t maxUnits, uint32_t* outBytes);
    // Works in the caller's buffer of the given units; ignored when a working text already exists.
    static void SetBuffer(char16_t* buffer, uint32_t units);
    static void Shutdown();

    // Texts longer than the working text holds are cut to it. Without a working text the input comes back.
    static const char16_t* Process(const char16_t* text, uint32_t length, const StringTable* table,
                                   uint32_t* outLength);
    static const char16_t* ProcessColours(const char16_t* text, uint32_t length, Colour defaultColour,
                                          const ColourSpan** outSpans, int* outSpanCount, uint32_t* outLength);
};
