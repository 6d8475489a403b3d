#pragma once
// The settings store's files in a folder of a POSIX file system, and where that folder is.

#include "platform/store/StoreFiles.h"

#include <filesystem>
#include <string>

namespace platform {

// The store's files in one folder, created on the first write. Every operation works
// through one handle on that folder, so nothing outside it is touched. A write goes to a
// temporary file of a fresh name in the same folder, created exclusively and never
// through a link, synced, renamed over the old file, and the folder synced. Each copy of
// the game holds a shared lock on the folder while it runs: a copy that finds another
// there says so (SharedWithAnotherCopy), and a copy alone clears the temporary files
// that a killed copy left behind. The writes are the atomic-file writer's (AtomicFile.h).
class PosixStoreFiles : public StoreFiles {
  public:
    explicit PosixStoreFiles(std::filesystem::path folder);
    ~PosixStoreFiles() override;
    PosixStoreFiles(const PosixStoreFiles&) = delete;
    PosixStoreFiles& operator=(const PosixStoreFiles&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    std::string Describe(const std::string& name) const override;
    StoreRead Read(const std::string& name, std::size_t maxBytes) override;
    std::string Replace(const std::string& name, const std::string& text,
                        const std::string& backupName, const std::string& backupText) override;
    std::string MoveAside(const std::string& name, const std::string& aside,
                          std::string& error) override;
    bool SharedWithAnotherCopy() override;

  private:
    // Opens (and with `create`, makes) the folder and takes the lock; "" or why not.
    std::string OpenFolder(bool create);
    void RemoveLeftovers();

    std::filesystem::path folder_;
    int folderFd_ = -1;
    int folderErrno_ = 0;
    bool shared_ = false;
};

// The folder the store lives in unless --data-dir says otherwise:
// $XDG_DATA_HOME/fivelanes, else ~/.local/share/fivelanes. Empty when neither is known,
// in which case the store stays in memory.
std::filesystem::path DefaultDataFolder();

} // namespace platform
