/*
 * Replaces whole files by way of temporary ones, in three steps that work on an open folder
 * descriptor: write and sync a temporary file, rename it over the target, sync the folder. The
 * order matters, since a rename before the sync could put a name on data not yet on disk.
 * AtomicFolder owns the descriptor and runs the steps for one file or a set, and
 * WriteFileAtomically opens such a folder for a single path. Errors travel up as text, with an
 * empty string meaning success.
 */
#include "os/posix/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kRandomLetters = 12;
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string ErrnoText(int err) {
    return std::strerror(err);
}

bool PlainName(const std::string& name) {
    // A slash would lead into another folder, and an embedded NUL would cut the name short once it
    // is passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Unpredictable names: the exclusive create already makes a planted file harmless, and
// random ones keep it from blocking saves too. One generator per thread: the balance
// report's runs write from threads of their own.
std::mt19937_64& NameRandom() {
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{
            device(), device(), static_cast<unsigned>(::getpid()),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&device))};
        return std::mt19937_64(seed);
    }();
    return random;
}

// Returns 0 or the errno of the step that failed.
int WriteAllSynced(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // One write may take fewer bytes than asked: with 10 left and n = 4, the next round starts
        // 4 bytes on with 6 left.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

bool IsAtomicTempName(const char* name) {
    const char* marker = std::strstr(name, kAtomicTempMarker);
    if (marker == nullptr || marker == name) return false;
    const char* letters = marker + std::strlen(kAtomicTempMarker);
    // The length must match exactly, so a name with anything added after the random letters is not
    // taken for a temporary file.
    if (std::strlen(letters) != kRandomLetters) return false;
    for (const char* c = letters; *c != '\0'; ++c)
        if (std::strchr(kLetters, *c) == nullptr) return false;
    return true;
}

std::string WriteTempAt(int folderFd, const std::string& name, std::string_view text,
                        std::string& temp) {
    if (!PlainName(name)) return "not a file name";
    std::mt19937_64& random = NameRandom();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = name + kAtomicTempMarker;
        // The array's size counts its closing NUL, hence the minus one: 62 letters, indexes 0 to
        // 61.
        for (int i = 0; i < kRandomLetters; ++i)
            temp += kLetters[random() % (sizeof kLetters - 1)];
        // O_EXCL with O_CREAT also refuses a link of any kind at the name.
        const int fd = ::openat(folderFd, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A taken name gets another try with new letters; any other error ends the write at once.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return ErrnoText(errno);
        // The first error is the one reported: a failing close counts only if the write and sync
        // succeeded. Either way the temporary file is removed.
        int err = WriteAllSynced(fd, text);
        // close() can be the first to report a full disk (network file systems).
        if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
        if (err == 0) return {};
        ::unlinkat(folderFd, temp.c_str(), 0);
        return ErrnoText(err);
    }
    return "no free temporary file name";
}

std::string RenameTempAt(int folderFd, const std::string& temp, const std::string& name) {
    if (!PlainName(name)) {
        ::unlinkat(folderFd, temp.c_str(), 0);
        return "not a file name";
    }
    if (::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0) return {};
    // Kept before the unlink, which may change errno.
    const int err = errno;
    ::unlinkat(folderFd, temp.c_str(), 0);
    return ErrnoText(err);
}

std::string SyncFolderAt(int folderFd) {
    if (::fsync(folderFd) == 0 || errno == EINVAL || errno == EROFS) return {};
    return "the folder cannot be synced: " + ErrnoText(errno);
}

AtomicFolder::~AtomicFolder() {
    if (fd_ >= 0) ::close(fd_);
}

AtomicFolder& AtomicFolder::operator=(AtomicFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // Leaves the source at -1, so its destructor does not close the descriptor that now
        // belongs here.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::string AtomicFolder::Open(const fs::path& folder, bool create) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    if (create) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) return "cannot create the folder: " + ec.message();
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoText(errno);
    // The old descriptor is closed only after the new one is open, so a failed Open keeps the
    // earlier folder.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return {};
}

std::string AtomicFolder::Replace(const std::string& name, std::string_view text) const {
    if (fd_ < 0) return "the folder is not open";
    std::string temp;
    if (std::string err = WriteTempAt(fd_, name, text, temp); !err.empty()) return err;
    if (std::string err = RenameTempAt(fd_, temp, name); !err.empty()) return err;
    return SyncFolderAt(fd_);
}

std::string
AtomicFolder::ReplaceSet(const std::vector<std::pair<std::string, std::string>>& files) const {
    if (fd_ < 0) return "the folder is not open";
    std::vector<std::string> temps;
    auto dropTemps = [&](std::size_t from) {
        for (std::size_t i = from; i < temps.size(); ++i)
            ::unlinkat(fd_, temps[i].c_str(), 0);
    };
    for (const auto& [name, text] : files) {
        std::string temp;
        if (std::string err = WriteTempAt(fd_, name, text, temp); !err.empty()) {
            dropTemps(0);
            return name + ": " + err;
        }
        temps.push_back(temp);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (std::string err = RenameTempAt(fd_, temps[i], files[i].first); !err.empty()) {
            // Temporary i is already removed by RenameTempAt, and the earlier ones now carry their
            // final names. If the second of three renames fails, the first file stays replaced and
            // the third temporary is dropped.
            dropTemps(i + 1);
            return files[i].first + ": " + err;
        }
    return SyncFolderAt(fd_);
}

std::string WriteFileAtomically(const fs::path& file, std::string_view text) {
    const std::string name = file.filename().string();
    AtomicFolder folder;
    // Checked before Open, which creates folders: a path such as "out/" has no file name and must
    // fail without making one.
    std::string err = name.empty() || name == "." || name == ".."
                          ? "not a file name"
                          : folder.Open(file.parent_path(), true);
    if (err.empty()) err = folder.Replace(name, text);
    return err.empty() ? err : "cannot write " + file.string() + ": " + err;
}

} // namespace platform
