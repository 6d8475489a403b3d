#include "os/posix/PosixStoreFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Returns 0 or the errno of the step that failed.
int WriteSynced(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    return ::close(fd) == 0 ? 0 : errno;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // Some file systems refuse to sync a folder; the rename still stands.
    ::close(fd);
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

PosixStoreFiles::PosixStoreFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = ".";
}

PosixStoreFiles::~PosixStoreFiles() = default;

std::string PosixStoreFiles::Describe(const std::string& name) const {
    return (folder_ / name).native();
}

StoreRead PosixStoreFiles::Read(const std::string& name, std::size_t maxBytes) {
    StoreRead result;
    const fs::path path = folder_ / name;
    // O_NONBLOCK: a FIFO planted under the file's name must not hang the game at start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a plain file stands where the folder should be; no settings there either.
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = StoreRead::Status::Failed;
        result.error = "cannot be opened: " + ErrnoText(errno);
        return result;
    }
    result.status = StoreRead::Status::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.error = !S_ISREG(st.st_mode) ? "is not a regular file" : "is far too large";
        ::close(fd);
        return result;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = "cannot be read: " + ErrnoText(errno);
            result.text.clear();
            ::close(fd);
            return result;
        }
        result.text.append(buffer, static_cast<std::size_t>(n));
        if (result.text.size() > maxBytes) {
            result.error = "is far too large";
            result.text.clear();
            ::close(fd);
            return result;
        }
    }
    ::close(fd);
    result.status = StoreRead::Status::Ok;
    return result;
}

std::string PosixStoreFiles::Replace(const std::string& name, const std::string& text,
                                     const std::string& backupName, const std::string& backupText) {
    const fs::path file = folder_ / name;
    fs::path temp = file;
    temp += ".tmp";

    std::string failure;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        failure = "cannot create the folder: " + ec.message();
    } else if (const int err = WriteSynced(temp, text); err != 0) {
        failure = ErrnoText(err);
    } else {
        if (!backupName.empty()) {
            const fs::path backup = folder_ / backupName;
            fs::path backupTemp = backup;
            backupTemp += ".tmp";
            if (WriteSynced(backupTemp, backupText) == 0) {
                if (::rename(backupTemp.c_str(), backup.c_str()) != 0) ::unlink(backupTemp.c_str());
            }
        }
        if (::rename(temp.c_str(), file.c_str()) != 0) failure = ErrnoText(errno);
    }
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }
    SyncFolder(folder_);
    return {};
}

std::string PosixStoreFiles::MoveAside(const std::string& name, const std::string& aside,
                                       std::string& error) {
    std::string target = aside;
    for (int n = 2; Exists(folder_ / target) && n < 100; ++n)
        target = aside + "-" + std::to_string(n);
    if (::rename((folder_ / name).c_str(), (folder_ / target).c_str()) != 0) {
        error = ErrnoText(errno);
        return {};
    }
    return target;
}

bool PosixStoreFiles::SharedWithAnotherCopy() {
    return false;
}

std::filesystem::path DefaultDataFolder() {
    // Relative XDG paths are to be ignored, by the rules of that variable.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "fivelanes";
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr) home = env;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = pw->pw_dir;
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "fivelanes";
}

} // namespace platform
