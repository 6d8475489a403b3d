#include "platform/store/SettingsStore.h"

#include "platform/core/Numeric.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr double kAutosaveInterval = 1.0;
constexpr int kFormat = 1;
// Anything this large was not written by the game; refusing it keeps a stray file from
// eating memory.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
// A hand-edited file full of junk should not bury the log: the first few bad entries are
// named, the rest counted.
constexpr int kNamedBadEntries = 5;
// Halfway between FLT_MAX and the next power of two: doubles below it round to a finite
// float.
constexpr double kFloatRoundingLimit = static_cast<double>(FLT_MAX) + 0x1p103;

// Only used to print floats: with a float number type the writer picks the shortest text
// that reads back as the same float (0.1, not 0.10000000149011612).
using FloatJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string Quoted(const fs::path& p) {
    // Built piece by piece: GCC 12 takes "'" + string + "'" for an overflow at -O2.
    std::string quoted(1, '\'');
    quoted += p.native();
    quoted += '\'';
    return quoted;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const fs::path& path, std::string& text, std::string& why) {
    // O_NONBLOCK: a FIFO planted under the file's name must not hang the game at start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a plain file stands where the folder should be; no settings there either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = "cannot be opened: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        why = !S_ISREG(st.st_mode) ? "is not a regular file" : "is far too large";
        ::close(fd);
        return ReadResult::Failed;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<off_t>(text.size()) > kMaxFileSize) {
            why = "is far too large";
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool Parse(const std::string& text, nlohmann::json& root, std::string& why) {
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: ..." reads
        // better without the bracketed id.
        std::string what = e.what();
        const std::size_t close = what.find("] ");
        why = "is not valid JSON (" + (close == std::string::npos ? what : what.substr(close + 2)) +
              ")";
        return false;
    }
    if (!root.is_object()) {
        why = std::string("holds a JSON ") + root.type_name() + ", not an object";
        return false;
    }
    return true;
}

std::string Shorten(std::string s) {
    constexpr std::size_t kLimit = 60;
    if (s.size() > kLimit) s = s.substr(0, kLimit) + "...";
    return s;
}

std::string Describe(const nlohmann::json& value) {
    if (value.is_number() || value.is_boolean() || value.is_null())
        return Shorten(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return std::string("a ") + value.type_name();
}

// Collects the complaints about one file so that they can be capped.
class Complaints {
  public:
    explicit Complaints(const SettingsStore::Warn& warn, const fs::path& file)
        : warn_(warn), file_(file) {}
    ~Complaints() {
        if (count_ > kNamedBadEntries)
            warn_("settings: " + Quoted(file_) + ": skipped " +
                  FormatInt(count_ - kNamedBadEntries) + " more bad entries");
    }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;

    void Skip(const char* section, const std::string& key, const std::string& what) {
        if (++count_ <= kNamedBadEntries)
            warn_("settings: " + Quoted(file_) + ": skipped " + section + ".\"" + Shorten(key) +
                  "\": " + what);
    }
    void Note(const std::string& what) { warn_("settings: " + Quoted(file_) + ": " + what); }

  private:
    const SettingsStore::Warn& warn_;
    const fs::path& file_;
    int count_ = 0;
};

// Takes every entry that fits its section and skips the rest, so a hand-edited file with
// one mistake keeps all its other values.
void ReadEntries(const nlohmann::json& root, std::map<std::string, std::int32_t, std::less<>>& ints,
                 std::map<std::string, float, std::less<>>& floats, Complaints& complaints) {
    const auto format = root.find("format");
    if (format == root.end())
        complaints.Note("has no format number; reading it as format 1");
    else if (!(format->is_number_integer() && *format == kFormat))
        complaints.Note("has format " + Describe(*format) + ", not 1; reading what fits");

    const auto intSection = root.find("ints");
    if (intSection != root.end() && !intSection->is_object())
        complaints.Note("\"ints\" is " + Describe(*intSection) + ", not an object; ignored");
    else if (intSection != root.end())
        for (auto it = intSection->begin(); it != intSection->end(); ++it) {
            const nlohmann::json& v = it.value();
            bool fits = false;
            std::int64_t n = 0;
            if (v.is_number_unsigned()) {
                const std::uint64_t u = v.get<std::uint64_t>();
                fits = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
                n = fits ? static_cast<std::int64_t>(u) : 0;
            } else if (v.is_number_integer()) {
                n = v.get<std::int64_t>();
                fits = n >= std::numeric_limits<std::int32_t>::min() &&
                       n <= std::numeric_limits<std::int32_t>::max();
            }
            if (fits)
                ints[it.key()] = static_cast<std::int32_t>(n);
            else
                complaints.Skip("ints", it.key(), Describe(v) + " is not a 32-bit whole number");
        }

    const auto floatSection = root.find("floats");
    if (floatSection != root.end() && !floatSection->is_object())
        complaints.Note("\"floats\" is " + Describe(*floatSection) + ", not an object; ignored");
    else if (floatSection != root.end())
        for (auto it = floatSection->begin(); it != floatSection->end(); ++it) {
            const nlohmann::json& v = it.value();
            if (ints.count(it.key()) != 0) {
                complaints.Skip("floats", it.key(), "the key also holds a whole number, kept");
                continue;
            }
            // Converting a double beyond the float range is undefined, so test first. The
            // shortest text of FLT_MAX reads back a little above it: whatever rounds to a
            // finite float is taken.
            const double d = v.is_number() ? v.get<double>() : 0.0;
            if (v.is_number() && std::fabs(d) < kFloatRoundingLimit)
                floats[it.key()] =
                    std::fabs(d) > FLT_MAX ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d);
            else
                complaints.Skip("floats", it.key(), Describe(v) + " is not a float");
        }
}

std::string JsonString(const std::string& s) {
    return FloatJson(s).dump(-1, ' ', false, FloatJson::error_handler_t::replace);
}

std::string Serialize(const std::map<std::string, std::int32_t, std::less<>>& ints,
                      const std::map<std::string, float, std::less<>>& floats) {
    std::string out = "{\n  \"format\": 1,\n  \"ints\": {";
    const char* sep = "\n    ";
    for (const auto& [key, value] : ints) {
        out += sep + JsonString(key) + ": " + FormatInt(value);
        sep = ",\n    ";
    }
    out += ints.empty() ? "},\n  \"floats\": {" : "\n  },\n  \"floats\": {";
    sep = "\n    ";
    bool anyFloat = false;
    for (const auto& [key, value] : floats) {
        // JSON has no NaN or infinity; such a value lives on in memory only.
        if (!std::isfinite(value)) continue;
        out += sep + JsonString(key) + ": " + FloatJson(value).dump();
        sep = ",\n    ";
        anyFloat = true;
    }
    out += anyFloat ? "\n  }\n}\n" : "}\n}\n";
    return out;
}

// Returns 0 or the errno of the step that failed.
int WriteSynced(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    return ::close(fd) == 0 ? 0 : errno;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // Some file systems refuse to sync a folder; the rename still stands.
    ::close(fd);
}

bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

void WarnToStderr(const std::string& line) {
    std::cerr << "fivelanes: " << line << '\n';
}

} // namespace

SettingsStore::SettingsStore() : warn_(WarnToStderr) {}

SettingsStore::SettingsStore(Warn warn) : warn_(warn ? std::move(warn) : Warn(WarnToStderr)) {}

void SettingsStore::SetWarn(Warn warn) {
    warn_ = warn ? std::move(warn) : Warn(WarnToStderr);
}

void SettingsStore::Open(const std::filesystem::path& folder) {
    file_ = folder.empty() ? fs::path() : folder / "settings.json";
    Load();
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    const auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return ints_.find(key) != ints_.end() || floats_.find(key) != floats_.end();
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    if (const auto other = floats_.find(key); other != floats_.end()) {
        floats_.erase(other);
        dirty_ = true;
    }
    const auto it = ints_.lower_bound(key);
    if (it == ints_.end() || it->first != key) {
        ints_.emplace_hint(it, std::string(key), value);
        dirty_ = true;
    } else if (it->second != value) {
        it->second = value;
        dirty_ = true;
    }
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (const auto other = ints_.find(key); other != ints_.end()) {
        ints_.erase(other);
        dirty_ = true;
    }
    const auto it = floats_.lower_bound(key);
    if (it == floats_.end() || it->first != key) {
        floats_.emplace_hint(it, std::string(key), value);
        dirty_ = true;
    } else if (std::memcmp(&it->second, &value, sizeof value) != 0) {
        // Compared bit for bit, so that rewriting the same NaN does not count as a change.
        it->second = value;
        dirty_ = true;
    }
}

void SettingsStore::DeleteKey(std::string_view key) {
    if (const auto it = ints_.find(key); it != ints_.end()) {
        ints_.erase(it);
        dirty_ = true;
    }
    if (const auto it = floats_.find(key); it != floats_.end()) {
        floats_.erase(it);
        dirty_ = true;
    }
}

void SettingsStore::DeleteAll() {
    if (ints_.empty() && floats_.empty()) return;
    ints_.clear();
    floats_.clear();
    dirty_ = true;
}

void SettingsStore::Save() {
    if (dirty_ && !file_.empty()) WriteFile();
}

void SettingsStore::Tick(double realSeconds) {
    if (realSeconds > 0.0) sinceWrite_ += realSeconds;
    if (dirty_ && !file_.empty() && sinceWrite_ >= kAutosaveInterval) WriteFile();
}

bool SettingsStore::ReadGood(const std::filesystem::path& path, std::string& text,
                             std::string& why) {
    nlohmann::json root;
    switch (ReadFile(path, text, why)) {
    case ReadResult::Missing:
        why = "is missing";
        return false;
    case ReadResult::Failed:
        return false;
    case ReadResult::Ok:
        break;
    }
    if (!Parse(text, root, why)) return false;
    Complaints complaints(warn_, path);
    ReadEntries(root, ints_, floats_, complaints);
    return true;
}

void SettingsStore::MoveAside(const std::string& why) {
    const std::string stamp = TimeStamp();
    fs::path target = WithSuffix(file_, (".corrupt-" + stamp).c_str());
    for (int n = 2; Exists(target) && n < 100; ++n)
        target = WithSuffix(file_, (".corrupt-" + stamp + "-" + FormatInt(n)).c_str());
    std::string message = "settings: " + Quoted(file_) + " " + why + "; ";
    if (::rename(file_.c_str(), target.c_str()) == 0)
        message += "kept it as " + Quoted(target);
    else
        message += "could not move it aside (" + ErrnoText(errno) + "), the next save replaces it";
    warn_(message);
}

void SettingsStore::Load() {
    ints_.clear();
    floats_.clear();
    goodText_.clear();
    mainIsGood_ = false;
    dirty_ = false;
    unwritable_ = false;
    sinceWrite_ = 0.0;
    if (file_.empty()) return;

    std::string text;
    std::string why;
    const fs::path backup = WithSuffix(file_, ".bak");
    switch (ReadFile(file_, text, why)) {
    case ReadResult::Ok: {
        nlohmann::json root;
        if (Parse(text, root, why)) {
            Complaints complaints(warn_, file_);
            ReadEntries(root, ints_, floats_, complaints);
            goodText_ = std::move(text);
            mainIsGood_ = true;
            return;
        }
        MoveAside(why);
        break;
    }
    case ReadResult::Failed:
        MoveAside(why);
        break;
    case ReadResult::Missing:
        // First launch, or the file was deleted by hand; a backup beats starting over.
        if (!Exists(backup)) return;
        warn_("settings: " + Quoted(file_) + " is missing but its backup is there");
        break;
    }

    // Whatever happens now, the next write puts a good file back in place.
    dirty_ = true;
    if (ReadGood(backup, text, why)) {
        warn_("settings: read the backup " + Quoted(backup) + " instead");
        goodText_ = std::move(text);
    } else {
        ints_.clear();
        floats_.clear();
        warn_("settings: no usable backup (" + Quoted(backup) + " " + why +
              "); starting with empty settings");
    }
}

bool SettingsStore::WriteFile() {
    const std::string text = Serialize(ints_, floats_);
    const fs::path folder = FolderOf(file_);
    const fs::path temp = WithSuffix(file_, ".tmp");
    sinceWrite_ = 0.0;

    std::string failure;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        failure = "cannot create the folder: " + ec.message();
    } else if (const int err = WriteSynced(temp, text); err != 0) {
        failure = ErrnoText(err);
    } else {
        if (mainIsGood_) {
            // The file being replaced is known good: it becomes the backup. A hard link
            // costs no copy; where links are not supported the text is written out.
            const fs::path backup = WithSuffix(file_, ".bak");
            const fs::path backupTemp = WithSuffix(file_, ".bak.tmp");
            ::unlink(backupTemp.c_str());
            if (::link(file_.c_str(), backupTemp.c_str()) == 0 ||
                WriteSynced(backupTemp, goodText_) == 0) {
                if (::rename(backupTemp.c_str(), backup.c_str()) != 0) ::unlink(backupTemp.c_str());
            }
        }
        if (::rename(temp.c_str(), file_.c_str()) != 0) failure = ErrnoText(errno);
    }

    if (!failure.empty()) {
        ::unlink(temp.c_str());
        if (!unwritable_)
            warn_("settings: cannot save to " + Quoted(file_) + " (" + failure +
                  "); the game goes on with its settings in memory");
        unwritable_ = true;
        return false;
    }
    SyncFolder(folder);
    goodText_ = text;
    mainIsGood_ = true;
    dirty_ = false;
    unwritable_ = false;
    return true;
}

std::filesystem::path DefaultDataFolder() {
    // Relative XDG paths are to be ignored, by the rules of that variable.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "fivelanes";
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr) home = env;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = pw->pw_dir;
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "fivelanes";
}

} // namespace platform
