/*
 * Gives the test library two functions that call new[] and delete[] from its own code.
 */
#include "LibraryBlocks.h"

#include <cstring>

char* LibraryCopy(const char* text)
{
    const std::size_t bytes = std::strlen(text) + 1;
    char* copy = new char[bytes];
    std::memcpy(copy, text, bytes);
    return copy;
}

void LibraryRelease(char* block) { delete[] block; }
