#pragma once
// The store's files held in memory: for tests and fuzzers, and any host without storage.

#include "platform/store/StoreFiles.h"

#include <map>
#include <string>

namespace platform {

class MemoryStoreFiles : public StoreFiles {
  public:
    std::string Describe(const std::string& name) const override { return name; }
    StoreRead Read(const std::string& name, std::size_t maxBytes) override;
    std::string Replace(const std::string& name, const std::string& text,
                        const std::string& backupName, const std::string& backupText) override;
    std::string MoveAside(const std::string& name, const std::string& aside,
                          std::string& error) override;
    bool SharedWithAnotherCopy() override { return false; }

    // The files by name; tests put content here and look at what was written.
    std::map<std::string, std::string> files;
    // Names whose reads fail as if the file could not be opened.
    std::map<std::string, std::string> unreadable;
    int replaces = 0;
};

} // namespace platform
