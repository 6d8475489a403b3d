#pragma once
// The settings store's files in a folder of a POSIX file system, and where that folder is.

#include "platform/store/StoreFiles.h"

#include <filesystem>
#include <string>

namespace platform {

// The store's files in one folder, created on the first write. Writes go to a temporary
// file in the same folder, synced, then renamed over the old file, and the folder synced.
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
    std::filesystem::path folder_;
};

// The folder the store lives in unless --data-dir says otherwise:
// $XDG_DATA_HOME/fivelanes, else ~/.local/share/fivelanes. Empty when neither is known,
// in which case the store stays in memory.
std::filesystem::path DefaultDataFolder();

} // namespace platform
