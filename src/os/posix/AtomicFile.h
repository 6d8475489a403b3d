#pragma once
// The one way the game writes a file on disk: the store, the front end's settings,
// replays, the balance report, screenshots, the boards' outbox.
//
// A write goes to a temporary file of a fresh, unpredictable name in the same folder,
// created exclusively and never through a link (O_CREAT|O_EXCL|O_NOFOLLOW), synced,
// renamed over the file it replaces, and the folder synced. A reader, a second copy of
// the game or a crash at any moment sees the old file or the new one, whole; a link
// planted under any name the writer uses makes it write nothing outside the folder (a
// rename replaces a link at the target's name, never what it points to). Every step's
// failure comes back as text, and a failed write leaves no temporary file behind.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The part of a temporary file's name after the name it replaces, before its random
// letters: "settings.json.tmp-fivelanes-3kQx9...".
inline constexpr const char* kAtomicTempMarker = ".tmp-fivelanes-";

// True for the name of a temporary file this writer makes (something, the marker, then
// exactly its random letters): what a killed copy of the game can leave behind.
bool IsAtomicTempName(const char* name);

// The steps on a folder already open as `folderFd`, for the owners of a folder handle
// (the store, which also locks and reads through it). Names are plain file names of
// that folder. Each returns "" or why it failed.

// Writes `text` to a fresh temporary file beside `name`, synced; its name in `temp`.
std::string WriteTempAt(int folderFd, const std::string& name, std::string_view text,
                        std::string& temp);
// Renames `temp` over `name`; on failure removes `temp`.
std::string RenameTempAt(int folderFd, const std::string& temp, const std::string& name);
// Makes the folder's new entries durable. A file system that cannot sync a folder at all
// (EINVAL) is no failure: the rename stands all the same.
std::string SyncFolderAt(int folderFd);

// A folder opened once by handle, in which whole files are replaced.
class AtomicFolder {
  public:
    AtomicFolder() = default;
    ~AtomicFolder();
    AtomicFolder(const AtomicFolder&) = delete;
    AtomicFolder& operator=(const AtomicFolder&) = delete;
    AtomicFolder(AtomicFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    AtomicFolder& operator=(AtomicFolder&& other) noexcept;

    // Opens `folder`, with `create` making it (and its parents) first. "" or why not.
    std::string Open(const std::filesystem::path& folder, bool create);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Replaces `name` by `text`: temporary file, sync, rename, sync of the folder.
    std::string Replace(const std::string& name, std::string_view text) const;

    // Replaces several files as one set: every file is first written to a temporary
    // file of its own (a failure there changes nothing), then they are renamed in the
    // order given, and the folder synced once. Put the file that a reader opens first
    // (a report's page) last: whoever sees it new sees the others new too.
    std::string ReplaceSet(const std::vector<std::pair<std::string, std::string>>& files) const;

  private:
    int fd_ = -1;
};

// Replaces `file` by `text` (making its folder when missing). "" or an error that
// names the file.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

} // namespace platform
