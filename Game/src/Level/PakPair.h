#pragma once

#include <string>

class PackFile;

// A packfile "<name>.pak" and its textures "<name>_tex.pak", mounted together and announced as a
// resource search path. The record remembers the path it pushed, so unloading takes away that
// entry whatever was pushed after it.
struct PakPair {
    PackFile* mpPack = nullptr;
    PackFile* mpTexturePack = nullptr;
    std::string mSearchPath;
};

// Missing or empty packs are skipped; the search path (the name when searchName is null) is
// pushed all the same.
PakPair* LoadPakPair(const char* name, const char* searchName);
// Null is ignored. A pack whose files are still held stays mounted and is reported.
void UnloadPakPair(PakPair* pair);
// Unloads a single pack, reporting a refusal; clears the pointer once it is gone.
void UnloadPack(PackFile*& pack);
