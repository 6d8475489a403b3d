#pragma once
// The settings store's files in the browser's localStorage, one item per file.

#include "platform/store/StoreFiles.h"

#include <string>

namespace platform {

// Each file is one localStorage item under "<prefix><name>". Setting an item replaces
// it whole or not at all and is kept when the tab closes right after, so a write is
// atomic and durable as the store asks: the backup item first, then the file's own.
// A quota error leaves the item as it was and comes back as the failure's text.
class WebStoreFiles : public StoreFiles {
  public:
    explicit WebStoreFiles(std::string prefix = "fivelanes/");

    std::string Describe(const std::string& name) const override;
    StoreRead Read(const std::string& name, std::size_t maxBytes) override;
    std::string Replace(const std::string& name, const std::string& text,
                        const std::string& backupName, const std::string& backupText) override;
    std::string MoveAside(const std::string& name, const std::string& aside,
                          std::string& error) override;
    // Tabs of one site share the storage, and no tab can tell another is open from here.
    bool SharedWithAnotherCopy() override { return false; }

  private:
    std::string prefix_;
};

} // namespace platform
