/*
 * Keeps file contents as strings in a map keyed by name. Names listed in unreadable fail before
 * the map is consulted, so a file can exist and still refuse to be read.
 */
#include "platform/store/MemoryStoreFiles.h"

#include "platform/core/Numeric.h"

namespace platform {

StoreRead MemoryStoreFiles::Read(const std::string& name, std::size_t maxBytes) {
    StoreRead result;
    if (const auto bad = unreadable.find(name); bad != unreadable.end()) {
        result.status = StoreRead::Status::Failed;
        result.error = bad->second;
        return result;
    }
    const auto it = files.find(name);
    if (it == files.end()) return result;
    // A file of exactly maxBytes is accepted. With a limit of 0 a non-empty file reports Failed,
    // which still tells it apart from an absent one.
    if (it->second.size() > maxBytes) {
        result.status = StoreRead::Status::Failed;
        result.error = "is far too large";
        return result;
    }
    result.status = StoreRead::Status::Ok;
    result.text = it->second;
    return result;
}

std::string MemoryStoreFiles::Replace(const std::string& name, const std::string& text,
                                      const std::string& backupName,
                                      const std::string& backupText) {
    ++replaces;
    // An empty backupName leaves any existing backup untouched.
    if (!backupName.empty()) files[backupName] = backupText;
    files[name] = text;
    return {};
}

std::string MemoryStoreFiles::MoveAside(const std::string& name, const std::string& aside,
                                        std::string& error) {
    const auto it = files.find(name);
    if (it == files.end()) {
        error = "No such file or directory";
        return {};
    }
    std::string target = aside;
    // A taken name is numbered from 2: aside, aside-2, aside-3, and the name finally used is
    // returned.
    for (int n = 2; files.count(target) != 0; ++n)
        target = aside + "-" + FormatInt(n);
    files[target] = std::move(it->second);
    files.erase(it);
    return target;
}

} // namespace platform
