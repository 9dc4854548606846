#pragma once

// UTF-8 <-> UTF-16 conversion. Malformed input becomes U+FFFD. A result that does not fit
// the buffer answers 0; the buffer then holds only a cut-off part and no NUL.

// UTF-16 units needed for byteCount bytes.
int UTF8ToWideLength(const char* bytes, int byteCount);
// Converts the NUL-terminated text, NUL included; returns the units written.
int UTF8ToWide(const char* text, char16_t* buffer, int capacity);
// Units needed for the NUL-terminated text, NUL included.
int UTF8ToWideCount(const char* text);
// Length of NUL-terminated UTF-16 text in units.
int WideLength(const char16_t* text);
// Bytes needed for unitCount UTF-16 units.
int WideToUTF8Length(const char16_t* units, int unitCount);
// Converts unitCount units; returns the bytes written.
int WideToUTF8(const char16_t* units, int unitCount, char* buffer, int capacity);
