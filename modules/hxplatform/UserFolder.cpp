#include "hxplatform/UserFolder.h"

#include "hxcore/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace hxPlatform {

namespace {

constexpr const char* kFolderName = "vexaroon";
constexpr const char* kInstallIdFile = "install-id";
constexpr std::size_t kInstallIdDigits = 32;

// Only an absolute, non-empty variable counts, as the base-directory rules say.
const char* AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

bool IsInstallId(const std::string& text)
{
    if (text.size() != kInstallIdDigits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string NewInstallId()
{
    std::random_device device;
    std::string id;
    for (int word = 0; word < 4; ++word) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
        id += hex;
    }
    return id;
}

} // namespace

UserFolder::UserFolder(std::string overrideFolder) : mPath(std::move(overrideFolder))
{
    if (!mPath.empty())
        return;
    if (const char* data = AbsoluteEnv("XDG_DATA_HOME"))
        mPath = std::string(data) + "/" + kFolderName;
    else if (const char* home = AbsoluteEnv("HOME"))
        mPath = std::string(home) + "/.local/share/" + kFolderName;
    else
        hxCore::Print("ERROR!  No user folder: neither XDG_DATA_HOME nor HOME is an absolute path\n");
}

bool UserFolder::Create() const
{
    if (mPath.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(mPath, error);
    if (error) {
        hxCore::Print("ERROR!  Could not make the user folder %s: %s\n", mPath.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

std::string UserFolder::GetInstallId() const
{
    if (!Create())
        return {};
    const std::filesystem::path file = std::filesystem::path(mPath) / kInstallIdFile;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::ifstream in(file);
        std::string id;
        std::getline(in, id);
        if (IsInstallId(id))
            return id;
        hxCore::Print("ERROR!  %s is not an install id; it is left as it is\n", file.c_str());
        return {};
    }
    // Written aside and renamed, so a crash never leaves half an id behind.
    const std::string id = NewInstallId();
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << id << "\n";
        if (!out.flush()) {
            hxCore::Print("ERROR!  Could not write %s\n", temporary.c_str());
            return {};
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        hxCore::Print("ERROR!  Could not keep the install id in %s: %s\n", file.c_str(), error.message().c_str());
        return {};
    }
    return id;
}

} // namespace hxPlatform
