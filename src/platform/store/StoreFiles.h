#pragma once
// Where the settings store keeps its files: the host's side of the store (a folder on
// disk, the browser's storage), behind the store's own rules.

#include <cstddef>
#include <string>

namespace platform {

// The result of reading one of the store's files.
struct StoreRead {
    enum class Status {
        Ok,      // `text` holds the whole file
        Missing, // there is no such file (a first launch)
        Failed,  // it is there but could not be read whole; `error` says why
    };
    Status status = Status::Missing;
    std::string text;
    std::string error;
};

// The few file operations the settings store needs, in one place of its own (a folder,
// a storage area). Names are plain file names inside that place ("settings.json"); an
// implementation never touches anything outside it. The store decides which files exist,
// what they hold and when they are written; an implementation only moves bytes. Errors
// come back as short text ("Permission denied") for the store's warnings; nothing throws.
class StoreFiles {
  public:
    virtual ~StoreFiles() = default;

    // How warnings name a file: its full path, say.
    virtual std::string Describe(const std::string& name) const = 0;

    // Reads the whole of `name`. A file longer than `maxBytes` is not read: Failed.
    virtual StoreRead Read(const std::string& name, std::size_t maxBytes) = 0;

    // Replaces `name` by `text` atomically and durably: a reader, another copy of the game,
    // or a crash at any moment sees the old content or the new one, whole, never a mix and
    // never nothing. When `backupName` is not empty, `backupName` is first replaced the
    // same way by `backupText` (the content the store knows `name` held). Creates the place
    // when it does not exist yet. Returns "" on success, else why it failed; on failure
    // `name` is left as it was.
    virtual std::string Replace(const std::string& name, const std::string& text,
                                const std::string& backupName, const std::string& backupText) = 0;

    // Renames `name` to `aside`, or to `aside`-2, `aside`-3, ... when that is taken; never
    // replaces a file. Returns the name it got, or "" and `error`.
    virtual std::string MoveAside(const std::string& name, const std::string& aside,
                                  std::string& error) = 0;

    // True when another running copy of the game uses the same place: the store warns
    // once. An implementation that cannot tell answers false.
    virtual bool SharedWithAnotherCopy() = 0;
};

} // namespace platform
