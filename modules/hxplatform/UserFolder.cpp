#include "hxplatform/UserFolder.h"

#include "hxcore/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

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

// A file that is there but malformed is refused and left as it is.
std::string ReadInstallId(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string id;
    std::getline(in, id);
    if (IsInstallId(id))
        return id;
    hxCore::Print("ERROR!  %s is not an install id; it is left as it is\n", file.c_str());
    return {};
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves the temporary into place unless a file is already there; 0, or the errno (EEXIST when an id
// was stored first). The temporary may still exist afterwards.
int PublishWithoutReplacing(const char* temporary, const char* file)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, file, RENAME_NOREPLACE) == 0)
        return 0;
    // Only a file system without the flag falls through to link(), which never replaces either.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    return ::link(temporary, file) == 0 ? 0 : errno;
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
    if (std::filesystem::exists(file, error))
        return ReadInstallId(file);
    // Written aside under a name of its own, synced, then published without replacing, so that a
    // crash never leaves half an id behind and racing first starts all end with the one stored id.
    const std::string id = NewInstallId();
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".new.%ld.%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(std::random_device()()));
    const std::string temporary = file.string() + suffix;
    // The id is the player's own: no one else may read it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        hxCore::Print("ERROR!  Could not write %s\n", temporary.c_str());
        return {};
    }
    const bool written = WriteAll(fd, id + "\n") && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        hxCore::Print("ERROR!  Could not write %s\n", temporary.c_str());
        return {};
    }
    const int published = PublishWithoutReplacing(temporary.c_str(), file.c_str());
    ::unlink(temporary.c_str());
    if (published == EEXIST)
        return ReadInstallId(file);
    if (published != 0) {
        hxCore::Print("ERROR!  Could not keep the install id in %s: %s\n", file.c_str(), std::strerror(published));
        return {};
    }
    // The new name must reach the disk too; the id is kept (and may already be read) either way.
    const int folder = ::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
        hxCore::Print("WARNING!  Could not sync the user folder %s: %s\n", mPath.c_str(), std::strerror(errno));
    if (folder >= 0)
        ::close(folder);
    return id;
}

} // namespace hxPlatform
