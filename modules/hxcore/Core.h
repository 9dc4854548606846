#pragma once

class PackFile;

// The core module's built-in pack, a resident pack over the image stored in the program. It lives
// while the module has references; the pack is not mounted, its users call it directly.
class CoreModule {
public:
    static void Create();
    static void AddRef();  // the first reference creates the pack
    static void Release(); // the last one destroys it
    static PackFile* GetPackFile();
};
