#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// The persistent key-value store: each key holds one int32 or one float. Reading a key
// with the other type yields the default, as if it were missing. Writes go to memory at
// once; the file follows on Save() (explicit flush, scene change, quit, focus loss) and
// at most once a second from Tick(). Every write is atomic and keeps the previous good
// file as a backup; a file that cannot be parsed is moved aside and the backup used.
class SettingsStore {
  public:
    using Warn = std::function<void(const std::string&)>;

    SettingsStore();
    explicit SettingsStore(Warn warn);
    // Where warnings go (a damaged file, an unwritable folder); stderr by default.
    void SetWarn(Warn warn);

    // Binds the store to `folder`/settings.json and loads it. Without a call the store
    // lives in memory only. Never throws on any file content.
    void Open(const std::filesystem::path& folder);
    const std::filesystem::path& file() const { return file_; }

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now if anything changed since the last write.
    void Save();
    // Autosave: writes when dirty and at least a second has passed since the last write.
    void Tick(double realSeconds);
    bool dirty() const { return dirty_; }

    const std::map<std::string, std::int32_t, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  private:
    void Load();
    bool WriteFile();
    bool ReadGood(const std::filesystem::path& path, std::string& text, std::string& why);
    void MoveAside(const std::string& why);

    Warn warn_;
    std::filesystem::path file_;
    std::map<std::string, std::int32_t, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    // The text of the newest good file, and whether settings.json on disk holds it: only
    // a file known to be good may become the backup.
    std::string goodText_;
    bool mainIsGood_ = false;
    bool dirty_ = false;
    bool unwritable_ = false;
    double sinceWrite_ = 0.0;
};

// The folder the store lives in unless --data-dir says otherwise:
// $XDG_DATA_HOME/fivelanes, else ~/.local/share/fivelanes. Empty when neither is known,
// in which case the store stays in memory.
std::filesystem::path DefaultDataFolder();

} // namespace platform
