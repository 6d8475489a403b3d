#pragma once
// The persistent key-value store of the game's progress, and its rules for the file.

#include "platform/store/StoreFiles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The persistent key-value store: each key holds one int32 or one float. Reading a key
// with the other type yields the default, as if it were missing. Writes go to memory at
// once; the file follows on Save() (explicit flush, scene change, quit, focus loss) and
// at most once a second of the host's wall clock from Tick(). Every write is atomic and
// keeps the previous good file as a backup; a file that cannot be parsed is moved aside
// and the backup used. The files themselves are the host's (StoreFiles).
class SettingsStore {
  public:
    using Warn = std::function<void(const std::string&)>;
    // Monotonic seconds of the host's wall clock; never scripted or scaled frame time.
    using Clock = std::function<double()>;
    static constexpr const char* kFileName = "settings.json";
    // The largest file the store reads, and so the largest it writes. Anything larger was
    // not written by the game; refusing it keeps a stray file from eating memory.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

    SettingsStore();
    explicit SettingsStore(Warn warn);
    // Where warnings go (a damaged file, an unwritable folder); stderr by default.
    void SetWarn(Warn warn);

    // The autosave's clock; a steady clock by default. Tests inject their own.
    void SetClock(Clock clock);
    // The size limit of both reading and writing (kMaxFileBytes); tests use a small one.
    void SetMaxFileBytes(std::size_t bytes) { maxFileBytes_ = bytes; }

    // Binds the store to settings.json in `files` and loads it. Without a call (or with
    // null) the store lives in memory only. Never throws on any file content.
    void Open(std::unique_ptr<StoreFiles> files);
    bool persistent() const { return files_ != nullptr; }

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now if anything changed since the last write.
    void Save();
    // Autosave, called every frame: writes when dirty and at least a second of the clock
    // has passed since the last write (or the opening).
    void Tick();
    bool dirty() const { return dirty_; }

    const std::map<std::string, std::int32_t, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  private:
    void Load();
    bool WriteFile();
    enum class Read { Good, Missing, Damaged, Unreadable };
    // Reads `name` into the maps; `text` gets it when Good, `why` says what else.
    // `lossy` tells whether the file held something the maps could not take (a newer
    // format, a value of the wrong type).
    Read ReadGood(const std::string& name, std::string& text, std::string& why, bool& lossy);
    // Before the first save replaces a lossy file: a copy of it beside it. False when no
    // copy could be made (nothing is saved then).
    bool KeepLossyAside();
    void MoveAside(const std::string& why);
    void NoteSharing();

    Warn warn_;
    Clock clock_;
    std::unique_ptr<StoreFiles> files_;
    std::map<std::string, std::int32_t, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    // The text of the newest good file, and whether settings.json on disk holds it: only
    // a file known to be good may become the backup.
    std::string goodText_;
    bool mainIsGood_ = false;
    bool dirty_ = false;
    bool unwritable_ = false;
    // A file was there but could not be read: no save may replace it this session.
    bool readOnly_ = false;
    bool tooLarge_ = false;
    bool sharedWarned_ = false;
    // The file read holds what this build cannot use: its name and whole text, kept
    // aside as NAME.newer-<time> before the first save.
    std::string lossyName_;
    std::string lossyText_;
    std::size_t maxFileBytes_ = kMaxFileBytes;
    double lastWrite_ = 0.0; // on the clock: the last write, or the opening
};

// The time a file kept aside is named by (NAME.corrupt-<time>, NAME.newer-<time>): UTC to
// the second, the same for every settings file.
std::string AsideTimeStamp();

} // namespace platform
