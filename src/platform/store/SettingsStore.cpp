/*
 * Holds whole-number and float settings in two maps and keeps them in one JSON file with a backup.
 * Open takes the file access and runs Load, which fills the maps from the main file or else the
 * backup and decides through readOnly_ whether this session may save. Setters touch only the maps
 * and dirty_; Save and Tick lead to WriteFile, which serializes the maps, copies aside a file that
 * was not fully understood, and then replaces the main file. A key lives in at most one of the two
 * maps, which both the reader and the setters uphold.
 */
#include "platform/store/SettingsStore.h"

#include "platform/core/Numeric.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <utility>

namespace platform {
namespace {

// Seconds that Tick lets pass after the last write attempt, or after Load, before it writes.
constexpr double kAutosaveInterval = 1.0;
constexpr int kFormat = 1;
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

std::string Quoted(const std::string& s) {
    // Built piece by piece: GCC 12 takes "'" + string + "'" for an overflow at -O2.
    std::string quoted(1, '\'');
    quoted += s;
    quoted += '\'';
    return quoted;
}

// On failure `why` is a phrase that callers put after the quoted file name, so its wording must
// read on from there.
bool Parse(const std::string& text, nlohmann::json& root, std::string& why) {
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: ..." reads
        // better without the bracketed id.
        std::string what = e.what();
        // The cut skips both characters of "] "; a message without them is used whole.
        const std::size_t close = what.find("] ");
        why = "is not valid JSON (" + (close == std::string::npos ? what : what.substr(close + 2)) +
              ")";
        return false;
    }
    if (!root.is_object()) {
        // A file holding [1,2] gives "holds a JSON array, not an object".
        why = std::string("holds a JSON ") + root.type_name() + ", not an object";
        return false;
    }
    return true;
}

// Counts bytes: a text of 61 becomes its first 60 plus "...", while one of exactly 60 stays whole.
std::string Shorten(std::string s) {
    constexpr std::size_t kLimit = 60;
    if (s.size() > kLimit) s = s.substr(0, kLimit) + "...";
    return s;
}

std::string Describe(const nlohmann::json& value) {
    // Scalars are shown by value; strings, arrays and objects only by their type, so their
    // contents stay out of the log.
    if (value.is_number() || value.is_boolean() || value.is_null())
        return Shorten(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return std::string("a ") + value.type_name();
}

// Collects the complaints about one file so that they can be capped.
class Complaints {
  public:
    // `warn` is held by reference and must outlive this object, whose destructor still calls it.
    explicit Complaints(const SettingsStore::Warn& warn, std::string file)
        : warn_(warn), file_(std::move(file)) {}
    // Runs as ReadGood returns, after the named entries are out. With 8 bad entries, 5 have been
    // named and this reports 3 more.
    ~Complaints() {
        if (count_ > kNamedBadEntries)
            warn_("settings: " + Quoted(file_) + ": skipped " +
                  FormatInt(count_ - kNamedBadEntries) + " more bad entries");
    }
    Complaints(const Complaints&) = delete;
    Complaints& operator=(const Complaints&) = delete;

    // Counting goes on past the cap, because the destructor needs the total.
    void Skip(const char* section, const std::string& key, const std::string& what) {
        if (++count_ <= kNamedBadEntries)
            warn_("settings: " + Quoted(file_) + ": skipped " + section + ".\"" + Shorten(key) +
                  "\": " + what);
    }
    // Neither counted nor capped. A note alone does not mark the file as losing data; the caller
    // adds Lost() where it does.
    void Note(const std::string& what) { warn_("settings: " + Quoted(file_) + ": " + what); }
    // Something in the file that the maps do not keep: a save would lose it.
    void Lost() { lost_ = true; }
    bool lost() const { return lost_ || count_ > 0; }

  private:
    const SettingsStore::Warn& warn_;
    std::string file_;
    int count_ = 0;
    bool lost_ = false;
};

// Takes every entry that fits its section and skips the rest, so a hand-edited file with
// one mistake keeps all its other values.
void ReadEntries(const nlohmann::json& root, std::map<std::string, std::int32_t, std::less<>>& ints,
                 std::map<std::string, float, std::less<>>& floats, Complaints& complaints) {
    // A missing number is noted but is no loss: the next save adds it and drops nothing.
    const auto format = root.find("format");
    if (format == root.end())
        complaints.Note("has no format number; reading it as format 1");
    else if (!(format->is_number_integer() && *format == kFormat)) {
        // The test wants an integer, so 1.0 and "1" land here as well as 2. Reading goes on, but
        // the file is marked so that a copy is kept before it is saved over.
        complaints.Note("has format " + Describe(*format) + ", not 1; reading what fits");
        complaints.Lost();
    }

    const auto intSection = root.find("ints");
    if (intSection != root.end() && !intSection->is_object()) {
        complaints.Note("\"ints\" is " + Describe(*intSection) + ", not an object; ignored");
        complaints.Lost();
    } else if (intSection != root.end())
        for (auto it = intSection->begin(); it != intSection->end(); ++it) {
            const nlohmann::json& v = it.value();
            bool fits = false;
            std::int64_t n = 0;
            // The parser stores non-negative whole numbers as unsigned, and is_number_integer is
            // true for those too, so this test comes first. The range is checked before the
            // conversion to signed: 18446744073709551615 would otherwise turn into -1 and pass.
            // 2147483647 fits, 2147483648 is skipped, and so is 7.0, which is no integer to the
            // parser.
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
    if (floatSection != root.end() && !floatSection->is_object()) {
        complaints.Note("\"floats\" is " + Describe(*floatSection) + ", not an object; ignored");
        complaints.Lost();
    } else if (floatSection != root.end())
        for (auto it = floatSection->begin(); it != floatSection->end(); ++it) {
            const nlohmann::json& v = it.value();
            // Relies on the whole numbers having been read first, and keeps a key out of both maps
            // at once. A whole-number entry that was itself skipped does not block the float.
            if (ints.count(it.key()) != 0) {
                complaints.Skip("floats", it.key(), "the key also holds a whole number, kept");
                continue;
            }
            // Converting a double beyond the float range is undefined, so test first. The
            // shortest text of FLT_MAX reads back a little above it: whatever rounds to a
            // finite float is taken.
            const double d = v.is_number() ? v.get<double>() : 0.0;
            // For example, 3.4028235e38 lies just above FLT_MAX but under the limit and is stored
            // as FLT_MAX, while 3.5e38 is skipped. Whole numbers such as 2 are taken as floats
            // here.
            if (v.is_number() && std::fabs(d) < kFloatRoundingLimit)
                floats[it.key()] =
                    std::fabs(d) > FLT_MAX ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d);
            else
                complaints.Skip("floats", it.key(), Describe(v) + " is not a float");
        }
}

// Quotes and escapes the text. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw in the middle of a save.
std::string JsonString(const std::string& s) {
    return FloatJson(s).dump(-1, ' ', false, FloatJson::error_handler_t::replace);
}

// Indented, one entry a line, for a player who edits the file by hand; compact where the
// indentation alone would take a store past the size the reader accepts.
std::string Serialize(const std::map<std::string, std::int32_t, std::less<>>& ints,
                      const std::map<std::string, float, std::less<>>& floats, bool indent) {
    const char* first = indent ? "\n    " : "";
    const char* next = indent ? ",\n    " : ",";
    const char* colon = indent ? ": " : ":";
    const char* close = indent ? "\n  }" : "}";
    std::string out = indent ? "{\n  \"format\": 1,\n  \"ints\": {" : "{\"format\":1,\"ints\":{";
    // Starts as the text before the first entry and becomes the one with the comma once an entry
    // is out, so no comma trails. The compact form of a=1, b=2 without floats is
    // {"format":1,"ints":{"a":1,"b":2},"floats":{}}.
    const char* sep = first;
    for (const auto& [key, value] : ints) {
        out += sep;
        out += JsonString(key);
        out += colon;
        out += FormatInt(value);
        sep = next;
    }
    if (!ints.empty())
        out += close;
    else
        out += '}';
    out += indent ? ",\n  \"floats\": {" : ",\"floats\":{";
    sep = first;
    // Tracks what was written, not what the map holds: with nothing but NaN in it the section must
    // still close as an empty {}.
    bool anyFloat = false;
    for (const auto& [key, value] : floats) {
        // JSON has no NaN or infinity; such a value lives on in memory only.
        if (!std::isfinite(value)) continue;
        out += sep;
        out += JsonString(key);
        out += colon;
        out += FloatJson(value).dump();
        sep = next;
        anyFloat = true;
    }
    if (anyFloat)
        out += close;
    else
        out += '}';
    out += indent ? "\n}\n" : "}\n";
    return out;
}

void WarnToStderr(const std::string& line) {
    std::cerr << "fivelanes: " << line << '\n';
}

// A steady clock does not jump when the system time is changed. Its origin means nothing, so only
// differences between readings are of use.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Must stay above kBackup, which is built from it: such constants are initialised in the order
// they are defined.
const std::string kFile = SettingsStore::kFileName;
const std::string kBackup = kFile + ".bak";

} // namespace

// UTC, in letters and digits only, so that it can be part of a file name. The 16 characters fit
// the buffer with room to spare. Two calls within one second give the same text, so the stamp
// alone does not make a name unique.
std::string AsideTimeStamp() {
    const std::time_t now = std::time(nullptr);
    const std::tm* tm = std::gmtime(&now);
    char buffer[32];
    if (tm == nullptr || std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", tm) == 0)
        return "unknown-time";
    return buffer;
}

SettingsStore::SettingsStore() : SettingsStore(Warn()) {}

// An empty function is swapped for the default here and in the setters below, so warn_ and clock_
// can be called without a check.
SettingsStore::SettingsStore(Warn warn)
    : warn_(warn ? std::move(warn) : Warn(WarnToStderr)), clock_(SteadySeconds) {}

void SettingsStore::SetWarn(Warn warn) {
    warn_ = warn ? std::move(warn) : Warn(WarnToStderr);
}

// lastWrite_ keeps its reading from the old clock until the next load or write, so a clock with
// another origin should be set before Open.
void SettingsStore::SetClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(SteadySeconds);
}

// Whatever was in memory is dropped, unsaved changes included. With null the store works in memory
// only: Save and Tick then do nothing.
void SettingsStore::Open(std::unique_ptr<StoreFiles> files) {
    files_ = std::move(files);
    Load();
}
// A key that holds a float gives the fallback; nothing is converted between the two kinds.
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

// Storing a whole number removes a float of the same name, and the other way round in SetFloat.
// dirty_ is raised only on a real change, so setting the same value again causes no write.
void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    if (const auto other = floats_.find(key); other != floats_.end()) {
        floats_.erase(other);
        dirty_ = true;
    }
    // One search serves both as the lookup and as the hint for inserting; a string is built only
    // for a new key.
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
        // Also reached when 0.0 replaces -0.0: they compare equal but differ in their bits.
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
    // Clearing an empty store is no change and must not cause a write.
    if (ints_.empty() && floats_.empty()) return;
    ints_.clear();
    floats_.clear();
    dirty_ = true;
}

// Writes at once, without waiting for the interval. After a failed write dirty_ stays set, so a
// later Save or Tick tries again.
void SettingsStore::Save() {
    if (dirty_ && files_ && !readOnly_) WriteFile();
}

// After a write at 10.0 and a change at 10.2, the first call at 11.0 or later writes. Failed
// attempts count as well, which spaces out the retries.
void SettingsStore::Tick() {
    if (dirty_ && files_ && !readOnly_ && clock_() - lastWrite_ >= kAutosaveInterval) WriteFile();
}

// Adds the file's entries to the maps without clearing them, so callers must start from empty
// maps. On any result but Good, the maps and `text` are left as they were. Good means only that
// the text is a JSON object: entries may have been skipped, which `lossy` reports.
SettingsStore::Read SettingsStore::ReadGood(const std::string& name, std::string& text,
                                            std::string& why, bool& lossy) {
    lossy = false;
    StoreRead read = files_->Read(name, maxFileBytes_);
    switch (read.status) {
    case StoreRead::Status::Missing:
        why = "is missing";
        return Read::Missing;
    case StoreRead::Status::Failed:
        why = read.error;
        return Read::Unreadable;
    case StoreRead::Status::Ok:
        break;
    }
    nlohmann::json root;
    if (!Parse(read.text, root, why)) return Read::Damaged;
    Complaints complaints(warn_, files_->Describe(name));
    ReadEntries(root, ints_, floats_, complaints);
    lossy = complaints.lost();
    // The text goes out exactly as read, so a later backup or copy holds the entries that the maps
    // could not take.
    text = std::move(read.text);
    return Read::Good;
}

// Called after loading and again after each successful write, as another copy may start later.
// Warns at most once per Load, which resets the flag. Needs files_ to be set.
void SettingsStore::NoteSharing() {
    if (sharedWarned_ || !files_->SharedWithAnotherCopy()) return;
    sharedWarned_ = true;
    warn_("settings: another copy of the game is using " + Quoted(files_->Describe(kFile)) +
          "; each saves what it holds, and the last to save wins");
}

// An empty returned name means failure, with the reason in `error`. The message uses the returned
// name, as it may differ from the one asked for.
void SettingsStore::MoveAside(const std::string& why) {
    std::string error;
    const std::string aside =
        files_->MoveAside(kFile, kFile + ".corrupt-" + AsideTimeStamp(), error);
    std::string message = "settings: " + Quoted(files_->Describe(kFile)) + " " + why + "; ";
    if (!aside.empty())
        message += "kept it as " + Quoted(files_->Describe(aside));
    else
        message += "could not move it aside (" + error + "), the next save replaces it";
    warn_(message);
}

// Starts from a clean state, then takes one of these ways. A good main file is used as it is. An
// unreadable one makes the session read-only, with values from the backup if that can be read. A
// damaged or missing one falls back to the backup, or to empty settings, and sets dirty_ so that a
// main file gets written again; but if that backup is unreadable, the session is read-only and
// empty. With both files missing nothing is warned about and nothing is due for saving.
void SettingsStore::Load() {
    ints_.clear();
    floats_.clear();
    goodText_.clear();
    mainIsGood_ = false;
    dirty_ = false;
    unwritable_ = false;
    readOnly_ = false;
    tooLarge_ = false;
    sharedWarned_ = false;
    lossyName_.clear();
    lossyText_.clear();
    lastWrite_ = clock_();
    if (!files_) return;

    std::string text;
    std::string why;
    bool lossy = false;
    const Read main = ReadGood(kFile, text, why, lossy);
    NoteSharing();
    if (main == Read::Good) {
        // Copied rather than moved, because goodText_ takes the string next.
        if (lossy) lossyName_ = kFile, lossyText_ = text;
        goodText_ = std::move(text);
        mainIsGood_ = true;
        return;
    }
    if (main == Read::Unreadable) {
        // Only a file that was read and failed to parse is damaged. This one may hold all
        // of the player's progress: it stays as it is, and no save may replace it.
        readOnly_ = true;
        // The backup's reason and its lossy flag go unused here: with readOnly_ set nothing is
        // written, so no copy needs keeping.
        std::string backupWhy;
        const bool fromBackup = ReadGood(kBackup, text, backupWhy, lossy) == Read::Good;
        if (!fromBackup) {
            ints_.clear();
            floats_.clear();
        }
        warn_("settings: " + Quoted(files_->Describe(kFile)) + " " + why +
              "; it is left as it is and nothing is saved until the game starts again: the game "
              "goes on with its settings in memory, " +
              (fromBackup ? "read from the backup " + Quoted(files_->Describe(kBackup))
                          : std::string("starting empty")));
        return;
    }
    if (main == Read::Damaged) MoveAside(why);

    ints_.clear();
    floats_.clear();
    std::string backupWhy;
    const Read backup = ReadGood(kBackup, text, backupWhy, lossy);
    if (main == Read::Missing && backup == Read::Missing) return; // a first launch
    // A damaged backup counts as being there; an unreadable one gets its own warning below.
    if (main == Read::Missing && backup != Read::Unreadable)
        warn_("settings: " + Quoted(files_->Describe(kFile)) +
              " is missing but its backup is there");
    if (backup == Read::Good) {
        warn_("settings: read the backup " + Quoted(files_->Describe(kBackup)) + " instead");
        if (lossy) lossyName_ = kBackup, lossyText_ = text;
        // mainIsGood_ stays false, so the next write names no backup and this one survives until a
        // main file is in place again. The write after that replaces it.
        goodText_ = std::move(text);
    } else if (backup == Read::Unreadable) {
        // Saving now would, a save later, replace the backup the player may need.
        readOnly_ = true;
        ints_.clear();
        floats_.clear();
        warn_("settings: the backup " + Quoted(files_->Describe(kBackup)) + " " + backupWhy +
              "; it is left as it is and nothing is saved until the game starts again: the game "
              "goes on with its settings in memory, starting empty");
        return;
    } else {
        // Reached when the backup is damaged, or when it is missing and the main file was damaged.
        ints_.clear();
        floats_.clear();
        warn_("settings: no usable backup (" + Quoted(files_->Describe(kBackup)) + " " + backupWhy +
              "); starting with empty settings");
    }
    // The next write puts a good file back in place.
    dirty_ = true;
}

// True only when the main file was replaced, which is also the only way dirty_ is cleared here.
// Callers check files_ and readOnly_ first. The time is taken before anything can fail, so a
// failing save is not retried on every Tick.
bool SettingsStore::WriteFile() {
    lastWrite_ = clock_();
    std::string text = Serialize(ints_, floats_, true);
    // The same limit that ReadGood passes on when reading; a text of exactly that size may still
    // be saved.
    if (text.size() > maxFileBytes_) text = Serialize(ints_, floats_, false);
    if (text.size() > maxFileBytes_) {
        // The reader would refuse it at the next start: keep the last good file instead.
        if (!tooLarge_)
            warn_("settings: the settings are too large to save (over the " +
                  FormatInt(static_cast<std::int32_t>(maxFileBytes_ >> 10)) +
                  " KiB the game reads back); " + Quoted(files_->Describe(kFile)) +
                  " keeps the last save and the game goes on with its settings in memory");
        // Silences the warning on later attempts until the text fits again.
        tooLarge_ = true;
        return false;
    }
    tooLarge_ = false;
    // Has to come before the replacement, which would destroy the content to be kept. If no copy
    // can be made, the save is given up and dirty_ stays set.
    if (!KeepLossyAside()) return false;
    // Only a file known to be good may become the backup.
    const std::string failure =
        files_->Replace(kFile, text, mainIsGood_ ? kBackup : std::string(), goodText_);
    if (!failure.empty()) {
        if (!unwritable_)
            warn_("settings: cannot save to " + Quoted(files_->Describe(kFile)) + " (" + failure +
                  "); the game goes on with its settings in memory");
        // Keeps repeated failures to one warning until a write succeeds. KeepLossyAside shares the
        // flag.
        unwritable_ = true;
        return false;
    }
    // What was just written becomes the backup of the next write: after saving A, B and C on a
    // first launch, the main file holds C and the backup B.
    goodText_ = std::move(text);
    mainIsGood_ = true;
    dirty_ = false;
    unwritable_ = false;
    NoteSharing();
    return true;
}

// True when there is nothing to keep or the copy was made; false forbids the save. The copy comes
// from the text held since loading, not from a second read.
bool SettingsStore::KeepLossyAside() {
    if (lossyName_.empty()) return true;
    // A name of its own: never replaces an earlier copy.
    const std::string base = lossyName_ + ".newer-" + AsideTimeStamp();
    std::string aside = base;
    // Reading with a limit of 0 only asks whether the name is taken: any answer but Missing counts
    // as taken, a failure included. The plain name is tried first, then -2 up to -99, after which
    // the search gives up with an empty name.
    for (int n = 2; files_->Read(aside, 0).status != StoreRead::Status::Missing; ++n) {
        if (n > 99) {
            aside.clear();
            break;
        }
        aside = base + "-" + FormatInt(n);
    }
    // The empty backup name makes this a plain write of one file.
    const std::string failure =
        aside.empty() ? std::string("no free name") : files_->Replace(aside, lossyText_, "", "");
    if (!failure.empty()) {
        if (!unwritable_)
            warn_("settings: " + Quoted(files_->Describe(lossyName_)) +
                  " holds what this version cannot use, and no copy of it can be kept (" + failure +
                  "); it is not saved over, and the game goes on with its settings "
                  "in memory");
        unwritable_ = true;
        return false;
    }
    warn_("settings: " + Quoted(files_->Describe(lossyName_)) +
          " holds what this version cannot use (a newer format, or values of another type); "
          "kept it whole as " +
          Quoted(files_->Describe(aside)) + " before saving over it");
    // Once copied, the old content needs no more care, and later saves pass straight through until
    // another Load.
    lossyName_.clear();
    lossyText_.clear();
    return true;
}

} // namespace platform
