#include "os/posix/PosixStoreFiles.h"

#include "os/posix/AtomicFile.h"

#include "platform/core/Numeric.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Names are plain file names of the folder: nothing that climbs out of it.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

PosixStoreFiles::PosixStoreFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = ".";
}

PosixStoreFiles::~PosixStoreFiles() {
    if (folderFd_ >= 0) ::close(folderFd_); // and with it the lock
}

std::string PosixStoreFiles::Describe(const std::string& name) const {
    return (folder_ / name).native();
}

std::string PosixStoreFiles::OpenFolder(bool create) {
    if (folderFd_ >= 0) return {};
    if (create) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec) return "cannot create the folder: " + ec.message();
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folderErrno_ = fd < 0 ? errno : 0;
    if (fd < 0) return ErrnoText(errno);
    folderFd_ = fd;
    // Alone on the folder: clear what a killed copy left, then share the folder with any
    // copy that comes later. Another copy there: wait out a cleaning, then share.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        RemoveLeftovers();
        ::flock(fd, LOCK_SH);
    } else if (errno == EWOULDBLOCK) {
        shared_ = true;
        while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    // Any other error: the file system has no locks; the saves are atomic all the same.
    return {};
}

void PosixStoreFiles::RemoveLeftovers() {
    const int listFd = ::dup(folderFd_);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir))
        if (IsAtomicTempName(entry->d_name)) ::unlinkat(folderFd_, entry->d_name, 0);
    ::closedir(dir);
}

StoreRead PosixStoreFiles::Read(const std::string& name, std::size_t maxBytes) {
    StoreRead result;
    if (!PlainName(name)) {
        result.status = StoreRead::Status::Failed;
        result.error = "is not a file name";
        return result;
    }
    if (const std::string err = OpenFolder(false); !err.empty()) {
        // No folder, no files; but a folder that is there and shut holds them still.
        if (folderErrno_ == ENOENT || folderErrno_ == ENOTDIR) return result;
        result.status = StoreRead::Status::Failed;
        result.error = "cannot be opened: its folder: " + err;
        return result;
    }
    // O_NONBLOCK: a FIFO planted under the file's name must not hang the game at start.
    const int fd = ::openat(folderFd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.status = StoreRead::Status::Failed;
        result.error = "cannot be opened: " + ErrnoText(errno);
        return result;
    }
    result.status = StoreRead::Status::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error = "cannot be read: " + ErrnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.error = "is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.error = "is far too large";
    } else {
        result.text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) {
                result.status = StoreRead::Status::Ok;
                break;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.error = "cannot be read: " + ErrnoText(errno);
                break;
            }
            result.text.append(buffer, static_cast<std::size_t>(n));
            if (result.text.size() > maxBytes) { // it grew while being read
                result.error = "is far too large";
                break;
            }
        }
    }
    ::close(fd);
    if (result.status != StoreRead::Status::Ok) result.text.clear();
    return result;
}

std::string PosixStoreFiles::Replace(const std::string& name, const std::string& text,
                                     const std::string& backupName, const std::string& backupText) {
    if (!PlainName(name) || (!backupName.empty() && !PlainName(backupName)))
        return "not a file name";
    if (std::string err = OpenFolder(true); !err.empty()) return err;
    std::string temp;
    if (std::string err = WriteTempAt(folderFd_, name, text, temp); !err.empty()) return err;
    if (!backupName.empty()) {
        // A backup that cannot be made does not hold up the save itself.
        std::string backupTemp;
        if (WriteTempAt(folderFd_, backupName, backupText, backupTemp).empty())
            RenameTempAt(folderFd_, backupTemp, backupName);
    }
    if (std::string err = RenameTempAt(folderFd_, temp, name); !err.empty()) return err;
    return SyncFolderAt(folderFd_);
}

std::string PosixStoreFiles::MoveAside(const std::string& name, const std::string& aside,
                                       std::string& error) {
    if (!PlainName(name) || !PlainName(aside)) {
        error = "not a file name";
        return {};
    }
    if (error = OpenFolder(false); !error.empty()) return {};
    for (int n = 1; n < 100; ++n) {
        const std::string target = n == 1 ? aside : aside + "-" + FormatInt(n);
        // A new link, then the old name gone: never replaces a file already there.
        if (::linkat(folderFd_, name.c_str(), folderFd_, target.c_str(), 0) == 0) {
            ::unlinkat(folderFd_, name.c_str(), 0);
            ::fsync(folderFd_);
            return target;
        }
        if (errno == EEXIST) continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
            error = ErrnoText(errno);
            return {};
        }
        // No hard links here: rename, having looked first.
        struct stat st {};
        if (::fstatat(folderFd_, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
        if (::renameat(folderFd_, name.c_str(), folderFd_, target.c_str()) == 0) {
            ::fsync(folderFd_);
            return target;
        }
        error = ErrnoText(errno);
        return {};
    }
    error = "no free name to move it to";
    return {};
}

bool PosixStoreFiles::SharedWithAnotherCopy() {
    OpenFolder(false);
    return shared_;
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
