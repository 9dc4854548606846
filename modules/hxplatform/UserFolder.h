#pragma once

#include <string>

namespace hxPlatform {

// The player's own folder: "$XDG_DATA_HOME/vexaroon", else "$HOME/.local/share/vexaroon", or a folder
// given in its place (tests, CI). It holds the install id and the saves.
class UserFolder {
public:
    // An empty override means the standard place.
    explicit UserFolder(std::string overrideFolder = {});

    // Empty when no folder can be named (no usable XDG_DATA_HOME or HOME).
    const std::string& GetPath() const { return mPath; }
    // Makes the folder and its parents; false (logged) when that fails.
    bool Create() const;

    // The install id: 32 lower-case hex digits of a random 128-bit number, made and kept in
    // "install-id" (readable by the user only) on first use. Empty (logged) when it can neither be
    // read nor made; a file that is there but malformed is left as it is.
    std::string GetInstallId() const;

private:
    std::string mPath;
};

} // namespace hxPlatform
