#pragma once

// A shared library of the test's own, standing for those the game loads (SDL, the GL driver): its code
// asks the global operators for blocks, as theirs does.
extern "C" {
// A copy of the text in a block the library allocated.
char* LibraryCopy(const char* text);
// Frees a block through the library's code, whoever allocated it.
void LibraryRelease(char* block);
}
