/*
 * Decodes the JSON of sounds and songs into SoundDesc and MusicDesc, letting through only indices
 * in range and bounded lengths. Problems gathers one file's messages, and the decoders mostly read
 * on after a problem, so that one load can report several. DecodeSound is a single
 * DecodeDescription; DecodeMusic runs it per instrument, then reads the patterns, which name
 * instruments, then the order, which indexes patterns, and measures the song last. On false the
 * output may be half filled. The note and tempo arithmetic the synthesiser also uses stands
 * between the helpers and the decoders.
 */
#include "platform/audio/SoundFormat.h"

#include "platform/core/LoadError.h"
#include "platform/core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {

using nlohmann::json;

namespace {

// Collects the messages of one file, each naming the place it is about.
class Problems {
  public:
    // `before_` keeps how long the shared list was, so any() sees this file's problems and not
    // those of files read earlier.
    Problems(std::string prefix, std::vector<LoadError>& errors)
        : prefix_(std::move(prefix)), errors_(errors), before_(errors.size()) {}
    void Add(const std::string& place, const std::string& message) {
        errors_.push_back({prefix_ + ": " + (place.empty() ? "" : place + ": ") + message});
    }
    bool any() const { return errors_.size() > before_; }
    const std::string& prefix() const { return prefix_; }

  private:
    std::string prefix_;
    std::vector<LoadError>& errors_;
    std::size_t before_;
};

std::string Join(const std::string& base, const std::string& key) {
    return base.empty() ? key : base + "." + key;
}

std::string Shown(double v) {
    return ShortestDecimal(v);
}
std::string Shown(float v) {
    return ShortestDecimal(v);
}

// Reads an optional number of an object into `out`; a present value must be a finite
// number from `lo` to `hi` (inclusive unless `loOpen`).
void ReadNumber(const json& obj, const char* key, const std::string& base, double lo, double hi,
                bool loOpen, float& out, Problems& p) {
    // An absent key is no error and leaves `out` at its default; DecodeMusic looks for the
    // required tempo itself.
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string place = Join(base, key);
    if (!it->is_number()) {
        p.Add(place, "expected a number");
        return;
    }
    const double v = it->get<double>();
    // Negated comparisons, so that a NaN, which fails every comparison, counts as below the range.
    const bool below = loOpen ? !(v > lo) : !(v >= lo);
    if (!std::isfinite(v) || below || v > hi) {
        std::string range;
        // A bound this high (kBig) stands for no limit, so the message names the lower end only.
        if (hi >= 1e9)
            range = loOpen ? "above " + Shown(lo) : Shown(lo) + " or more";
        else
            range =
                (loOpen ? "above " + Shown(lo) + " and at most " : "from " + Shown(lo) + " to ") +
                Shown(hi);
        p.Add(place, "must be " + range + " (got " + Shown(v) + ")");
        return;
    }
    out = static_cast<float>(v);
}

// A misspelt key would otherwise leave the default in force without a word, so each key outside
// `known` is a problem.
void CheckKeys(const json& obj, const std::set<std::string>& known, const std::string& base,
               Problems& p) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (known.count(it.key()) == 0) p.Add(Join(base, it.key()), "unknown key");
}

// Serves a sound file, with `base` empty, and each instrument of a song, with a `base` like
// "instruments.lead". `p` spans the whole song, so false can also stem from an earlier instrument;
// DecodeMusic therefore ignores the result and asks p.any() at the end.
bool DecodeDescription(const json& j, const std::string& base, bool instrument, SoundDesc& out,
                       Problems& p) {
    out = SoundDesc{};
    if (!j.is_object()) {
        p.Add(base, "expected a sound description {\"wave\": ..., ...}");
        return false;
    }
    static const std::set<std::string> kKeys = {"wave",    "duty",         "freq",  "slide",
                                                "vibrato", "attack",       "decay", "sustain",
                                                "release", "sustainLevel", "volume"};
    CheckKeys(j, kKeys, base, p);
    auto wave = j.find("wave");
    if (wave == j.end()) {
        p.Add(Join(base, "wave"), "missing (square, saw, triangle, sine or noise)");
    } else {
        // A value that is not a string matches none of the names and ends in the same message as a
        // misspelt one.
        const std::string w = wave->is_string() ? wave->get<std::string>() : std::string();
        if (w == "square")
            out.wave = Wave::Square;
        else if (w == "saw")
            out.wave = Wave::Saw;
        else if (w == "triangle")
            out.wave = Wave::Triangle;
        else if (w == "sine")
            out.wave = Wave::Sine;
        else if (w == "noise")
            out.wave = Wave::Noise;
        else
            p.Add(Join(base, "wave"), "expected square, saw, triangle, sine or noise");
    }
    // Far above the length limit, so an overlong time is left to the sum below, yet well within a
    // float, so the narrowing in ReadNumber stays finite.
    constexpr double kBig = 1e30;
    ReadNumber(j, "duty", base, 0, 1, false, out.duty, p);
    ReadNumber(j, "freq", base, 0, 20000, true, out.freq, p);
    ReadNumber(j, "slide", base, -1e6, 1e6, false, out.slide, p);
    if (auto vib = j.find("vibrato"); vib != j.end()) {
        const std::string place = Join(base, "vibrato");
        if (!vib->is_object()) {
            p.Add(place, "expected {\"depth\": 0.02, \"rate\": 6}");
        } else {
            CheckKeys(*vib, {"depth", "rate"}, place, p);
            ReadNumber(*vib, "depth", place, 0, 1, false, out.vibratoDepth, p);
            ReadNumber(*vib, "rate", place, 0, 1000, false, out.vibratoRate, p);
        }
    }
    ReadNumber(j, "attack", base, 0, kBig, false, out.attack, p);
    ReadNumber(j, "decay", base, 0, kBig, false, out.decay, p);
    ReadNumber(j, "sustain", base, 0, kBig, false, out.sustain, p);
    ReadNumber(j, "release", base, 0, kBig, false, out.release, p);
    ReadNumber(j, "sustainLevel", base, 0, 1, false, out.sustainLevel, p);
    ReadNumber(j, "volume", base, 0, 1, false, out.volume, p);
    // A field that failed still holds its default, so a length worked out from it would mean
    // nothing.
    if (p.any()) return false;
    // With only "wave" given, the default sustain makes this 0.1 s. Times of 0.5, 1, 8 and 1 add
    // up to 10.5 s and are refused; exactly 10 s passes.
    const double length = static_cast<double>(out.attack) + out.decay + out.sustain + out.release;
    if (!(length > 0)) {
        p.Add(base, "lasts no time: attack + decay + sustain + release must be above 0");
        return false;
    }
    if (length > kMaxSoundSeconds) {
        p.Add(base, std::string(instrument ? "a note" : "the sound") + " lasts " +
                        Shown(static_cast<float>(length)) + " s, more than " +
                        Shown(kMaxSoundSeconds) + " s");
        return false;
    }
    return true;
}

} // namespace

// Takes a letter A to G, an optional # or b, and one digit; `note` is written only on success. C4
// is 12 * (4 + 1) + 0 = 60 and Bb2 is 12 * (2 + 1) + 10 = 46. An accidental may cross the octave:
// Cb4 is 59, the same as B3. C9 parses too, as 120; the range check is DecodeMusic's.
bool ParseNote(const std::string& name, int& note) {
    if (name.size() < 2 || name.size() > 3) return false;
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitones[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one character must be left. The length is tested first, so "C#" fails before
    // anything past its end is read as a digit.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    note = 12 * (name[i] - '0' + 1) + semitone;
    return true;
}

double NoteFrequency(int note) {
    // Twelve notes up double the frequency: 69 gives 440 Hz, 57 gives 220 Hz and 60 about 261.6
    // Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

int MusicDesc::SamplesPerRow(int rate) const {
    // The divisor is rows per minute and must be above 0. At 48000 Hz, a tempo of 120 with 4 rows
    // a beat gives 2880000 / 480 = 6000 samples.
    const double row = 60.0 * rate / (static_cast<double>(tempo) * rowsPerBeat);
    return std::max(1, static_cast<int>(std::lround(row)));
}

int MusicDesc::TotalRows() const {
    // A pattern counts each time the order plays it: with patterns of 16 and 32 rows, the order 0,
    // 1, 0 makes 64. The indices are not checked here; DecodeMusic stores only valid ones.
    int rows = 0;
    for (int index : order)
        rows += patterns[static_cast<std::size_t>(index)].rows();
    return rows;
}

bool DecodeSound(const json& j, const std::string& where, SoundDesc& out,
                 std::vector<LoadError>& errors) {
    Problems p(where, errors);
    return DecodeDescription(j, "", false, out, p) && !p.any();
}

bool DecodeMusic(const json& j, const std::string& file, MusicDesc& out,
                 std::vector<LoadError>& errors) {
    out = MusicDesc{};
    Problems p(file, errors);
    if (!j.is_object()) {
        p.Add("", "expected a song {\"tempo\": ..., \"instruments\": ..., \"patterns\": ..., "
                  "\"order\": ...}");
        return false;
    }
    CheckKeys(j, {"tempo", "rowsPerBeat", "instruments", "patterns", "order", "loop"}, "", p);
    if (!j.contains("tempo"))
        p.Add("tempo", "missing (beats per minute)");
    else
        ReadNumber(j, "tempo", "", 0, 1000, true, out.tempo, p);
    if (auto rpb = j.find("rowsPerBeat"); rpb != j.end()) {
        // Compared as a double, so that a number too large for an int is refused before get<int>
        // would narrow it.
        if (!rpb->is_number_integer() || rpb->get<double>() < 1 || rpb->get<double>() > 64)
            p.Add("rowsPerBeat", "must be a whole number from 1 to 64");
        else
            out.rowsPerBeat = rpb->get<int>();
    }
    if (auto loop = j.find("loop"); loop != j.end()) {
        if (!loop->is_boolean())
            p.Add("loop", "expected true or false");
        else
            out.loop = loop->get<bool>();
    }

    auto instruments = j.find("instruments");
    if (instruments == j.end() || !instruments->is_object() || instruments->empty()) {
        p.Add("instruments", "expected {\"name\": {sound description}, ...}");
    } else {
        for (auto it = instruments->begin(); it != instruments->end(); ++it) {
            SoundDesc d;
            // A bad instrument is stored all the same: names and descriptions stay in step, and
            // channels that name it raise no second problem. The JSON library walks an object in
            // key order, so the indices follow the sorted names, not the file.
            DecodeDescription(it.value(), "instruments." + it.key(), true, d, p);
            out.instrumentNames.push_back(it.key());
            out.instruments.push_back(d);
        }
    }
    auto findInstrument = [&](const std::string& name) {
        for (std::size_t i = 0; i < out.instrumentNames.size(); ++i)
            if (out.instrumentNames[i] == name) return static_cast<int>(i);
        return -1;
    };

    auto patterns = j.find("patterns");
    if (patterns == j.end() || !patterns->is_array() || patterns->empty()) {
        p.Add("patterns", "expected [{\"channels\": [...]}, ...]");
    } else {
        for (std::size_t pi = 0; pi < patterns->size(); ++pi) {
            const json& pj = (*patterns)[pi];
            const std::string pplace = "patterns[" + std::to_string(pi) + "]";
            MusicDesc::Pattern pattern;
            if (!pj.is_object() || !pj.contains("channels") || !pj["channels"].is_array() ||
                pj["channels"].empty()) {
                p.Add(pplace, "expected {\"channels\": [{\"instrument\": ..., \"rows\": [...]}]}");
                // The empty pattern holds the place of the bad one, so that later patterns keep
                // their indices and the order is checked against the right count.
                out.patterns.push_back(pattern);
                continue;
            }
            CheckKeys(pj, {"channels"}, pplace, p);
            const json& channels = pj["channels"];
            if (channels.size() > 16) p.Add(pplace + ".channels", "more than 16 channels");
            for (std::size_t ci = 0; ci < channels.size() && ci < 16; ++ci) {
                const json& cj = channels[ci];
                const std::string cplace = pplace + ".channels[" + std::to_string(ci) + "]";
                MusicDesc::Channel channel;
                if (!cj.is_object()) {
                    p.Add(cplace, "expected {\"instrument\": ..., \"rows\": [...]}");
                    continue;
                }
                CheckKeys(cj, {"instrument", "rows"}, cplace, p);
                auto inst = cj.find("instrument");
                if (inst == cj.end() || !inst->is_string()) {
                    p.Add(cplace + ".instrument", "expected an instrument's name");
                } else if ((channel.instrument = findInstrument(inst->get<std::string>())) < 0) {
                    // Without a single instrument the problem is already reported above, and
                    // repeating it for every channel would bury it.
                    if (!out.instrumentNames.empty())
                        p.Add(cplace + ".instrument",
                              "no instrument named \"" + inst->get<std::string>() + "\"");
                    channel.instrument = 0;
                }
                auto rows = cj.find("rows");
                if (rows == cj.end() || !rows->is_array() || rows->empty()) {
                    p.Add(cplace + ".rows", "expected [\"C4\", \"-\", \".\", ...]");
                    continue;
                }
                // Songs hold thousands of rows: a row's place is spelt out only when it is
                // wrong.
                const std::string none;
                channel.rows.reserve(rows->size());
                for (std::size_t ri = 0; ri < rows->size(); ++ri) {
                    const json& r = (*rows)[ri];
                    // Refers to the JSON's own string, so no row is copied. A row that is not a
                    // string reads as `none`, which fits no branch but the failed ParseNote.
                    const std::string& text =
                        r.is_string() ? r.get_ref<const std::string&>() : none;
                    auto rplace = [&] { return cplace + ".rows[" + std::to_string(ri) + "]"; };
                    int note = 0;
                    if (text.size() == 1 && text[0] == '-') {
                        channel.rows.push_back(MusicDesc::kHold);
                    } else if (text.size() == 1 && text[0] == '.') {
                        channel.rows.push_back(MusicDesc::kSilence);
                    } else if (!ParseNote(text, note)) {
                        p.Add(rplace(),
                              "expected a note (\"C4\", \"F#3\", \"Bb2\"), \"-\" or \".\"");
                        // A wrong row still takes up its place, as a silence, so that the
                        // comparison of lengths below does not report it a second time.
                        channel.rows.push_back(MusicDesc::kSilence);
                    } else if (note < MusicDesc::kLowestNote || note > MusicDesc::kHighestNote) {
                        p.Add(rplace(),
                              "note " + text + " is outside the instrument's range C0..B8");
                        channel.rows.push_back(MusicDesc::kSilence);
                    } else {
                        channel.rows.push_back(note);
                    }
                }
                // Pattern::rows() answers with the length of channel 0, and the renderer reads
                // that many rows from each channel, so a shorter one would be read past its end.
                if (!pattern.channels.empty() &&
                    channel.rows.size() != pattern.channels[0].rows.size())
                    p.Add(cplace + ".rows", "has " + std::to_string(channel.rows.size()) +
                                                " rows, channel 0 has " +
                                                std::to_string(pattern.channels[0].rows.size()));
                pattern.channels.push_back(std::move(channel));
            }
            out.patterns.push_back(std::move(pattern));
        }
    }

    auto order = j.find("order");
    if (order == j.end() || !order->is_array() || order->empty()) {
        p.Add("order", "expected a list of pattern indices [0, 1, ...]");
    } else {
        for (std::size_t oi = 0; oi < order->size(); ++oi) {
            const json& o = (*order)[oi];
            const std::string place = "order[" + std::to_string(oi) + "]";
            if (!o.is_number_integer()) {
                p.Add(place, "expected a pattern index");
                continue;
            }
            // As a double, a negative or huge index can be compared before it is narrowed to int.
            // The index 1.0 has already been refused: to the JSON library it is no integer.
            const double index = o.get<double>();
            if (index < 0 || index >= static_cast<double>(out.patterns.size())) {
                p.Add(place, "pattern " + o.dump() + " is not in the list (there are " +
                                 std::to_string(out.patterns.size()) + ")");
                continue;
            }
            out.order.push_back(static_cast<int>(index));
        }
    }
    if (p.any()) return false;
    std::size_t cells = 0;
    for (int index : out.order) {
        const auto& pattern = out.patterns[static_cast<std::size_t>(index)];
        // Counted per playing, not per pattern: 64 rows of 4 channels played twice and 32 rows of
        // 2 channels once make 256 + 256 + 64 = 576 cells.
        cells += static_cast<std::size_t>(pattern.rows()) * pattern.channels.size();
    }
    // Comes before TotalRows: every pattern has a channel by now, so the rows cannot outnumber the
    // cells and their int sum stays small.
    if (cells > kMaxMusicCells) {
        p.Add("order", "the song plays " + std::to_string(cells) +
                           " rows times channels, more than " + std::to_string(kMaxMusicCells));
        return false;
    }
    // Rows over rows per minute, times 60: 64 rows at tempo 120 with 4 rows a beat last 64 * 60 /
    // 480 = 8 s. This also bounds a very slow tempo, whose rows would otherwise outgrow the int of
    // SamplesPerRow.
    const double seconds = static_cast<double>(out.TotalRows()) * 60.0 /
                           (static_cast<double>(out.tempo) * out.rowsPerBeat);
    if (seconds > kMaxMusicSeconds) {
        p.Add("order", "the song lasts " + Shown(static_cast<float>(seconds)) + " s, more than " +
                           Shown(kMaxMusicSeconds) + " s");
        return false;
    }
    return true;
}

} // namespace platform
