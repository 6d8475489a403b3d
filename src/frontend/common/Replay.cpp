/*
 * Records a run of the game frame by frame, writes it as lines of text, reads it back and plays it
 * again to see whether the same state comes out. ReplayRecorder observes the engine, takes the
 * starting state when a scene is built, and hands over a Replay when the run ends. WriteReplay and
 * ParseReplay must agree on each line's form, and StartText is shared by the file and StartHash.
 * PlayReplay sets the starting state through StartState, feeds the recorded input and compares
 * TrailHash along the way and StateHash at the end, so recording and playback must take each hash
 * at the same point of a frame.
 */
#include "frontend/common/Replay.h"

#include "frontend/common/Snapshot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Numeric.h"
#include "platform/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace frontend {

namespace {

constexpr std::string_view kMagic = "fivelanes-replay";

// The words are part of the file format: ParseNetwork compares against them, and changing one
// makes files already written unreadable. A value outside the enum is written as "lan".
const char* NetworkName(platform::Reachability r) {
    switch (r) {
    case platform::Reachability::None:
        return "none";
    case platform::Reachability::Carrier:
        return "carrier";
    case platform::Reachability::LocalNetwork:
        return "lan";
    }
    return "lan";
}

// Tries each value's written name, so reading cannot drift from writing. On an unknown word r
// keeps its value.
bool ParseNetwork(std::string_view word, platform::Reachability& r) {
    for (auto candidate : {platform::Reachability::None, platform::Reachability::Carrier,
                           platform::Reachability::LocalNetwork})
        if (word == NetworkName(candidate)) {
            r = candidate;
            return true;
        }
    return false;
}

// Zeros pad the number to 16 digits, because the parser takes no other length: 255 becomes
// 00000000000000ff. The buffer's 17th byte holds the terminating null.
std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

// Messages and paths stand at the end of a line: escape what would end it.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape by reading the character after a backslash together with it. That way an escaped
// backslash followed by a plain n gives a backslash and an n, not a line break. Any other escaped
// character stands for itself, and a lone backslash at the very end is kept.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The store as JSON; floats JSON cannot hold go as the words "nan", "inf", "-inf". The
// maps are sorted already: their pairs go in as they come, with no search for each key
// (an ordered object's insertion looks the key up first, quadratic in the keys).
std::string StoreJson(const Replay& r) {
    nlohmann::ordered_json ints = nlohmann::ordered_json::object();
    auto& intPairs = ints.get_ref<nlohmann::ordered_json::object_t&>();
    intPairs.reserve(r.ints.size());
    for (const auto& [k, v] : r.ints)
        intPairs.emplace_back(k, v);
    nlohmann::ordered_json floats = nlohmann::ordered_json::object();
    auto& floatPairs = floats.get_ref<nlohmann::ordered_json::object_t&>();
    floatPairs.reserve(r.floats.size());
    for (const auto& [k, v] : r.floats) {
        if (std::isnan(v))
            floatPairs.emplace_back(k, "nan");
        else if (std::isinf(v))
            floatPairs.emplace_back(k, v > 0 ? "inf" : "-inf");
        else
            floatPairs.emplace_back(k, v);
    }
    // The order is fixed, ints before floats and keys sorted within each, because this text goes
    // into StartHash: the same store has to give the same bytes.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    auto& top = j.get_ref<nlohmann::ordered_json::object_t&>();
    top.emplace_back("ints", std::move(ints));
    top.emplace_back("floats", std::move(floats));
    // Keys come from files and may hold bytes that are not UTF-8: they go as U+FFFD
    // rather than stop the writer (such a key cannot reach a store the game saves).
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Fills r as it goes, so r may hold part of the store when this returns false; ParseReplay reads
// into a local replay and drops it then.
bool ReadStore(std::string_view text, Replay& r, std::string& why) {
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object and
    // so fails the check below.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("ints") || !j.contains("floats") || !j["ints"].is_object() ||
        !j["floats"].is_object()) {
        why = "the store is not {\"ints\": {...}, \"floats\": {...}}";
        return false;
    }
    for (const auto& [k, v] : j["ints"].items()) {
        // Unsigned first: one beyond INT64_MAX would wrap into range as a signed number.
        if (!v.is_number_integer() ||
            (v.is_number_unsigned()
                 ? v.get<std::uint64_t>() > INT32_MAX
                 : v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)) {
            why = "store int " + k + " is not a 32-bit whole number";
            return false;
        }
        // The range is checked by now, so narrowing keeps the value: 2147483647 gets here,
        // 2147483648 was refused above.
        r.ints[k] = static_cast<std::int32_t>(v.get<std::int64_t>());
    }
    for (const auto& [k, v] : j["floats"].items()) {
        if (v.is_number()) {
            // A finite double beyond a float's range would come back as an infinity the
            // writer then spells as a word: refused here, as the file means no such value.
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
                why = "store float " + k + " is beyond the range of a float";
                return false;
            }
            r.floats[k] = static_cast<float>(d);
        } else if (v == "nan") {
            r.floats[k] = std::nanf("");
        } else if (v == "inf" || v == "-inf") {
            r.floats[k] = v == "inf" ? INFINITY : -INFINITY;
        } else {
            why = "store float " + k + " is not a number";
            return false;
        }
    }
    return true;
}

// Takes the next word off rest, together with the one space that ends it. From "a  b" it returns
// "a" and leaves " b", so free text after a word keeps its own leading spaces. With nothing left
// it returns an empty word, which the number parsers refuse.
std::string_view Word(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    const std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return w;
}

// The largest 64-bit number, 18446744073709551615, has 20 digits, hence the length limit. A larger
// number of 20 digits is caught by errno, which strtoull sets on overflow. On failure out may have
// been written, so callers must not use it.
bool ParseU64(std::string_view w, std::uint64_t& out, int base = 10) {
    if (w.empty() || w.size() > 20) return false;
    const std::string s(w);
    // strtoull itself would accept leading spaces and a sign, and turn "-1" into the largest
    // value. Only digits may reach it.
    if (s.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF" : "0123456789") !=
        std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, base);
    return errno == 0 && end == s.c_str() + s.size();
}

bool ParseDouble(std::string_view w, double& out) {
    if (w.empty() || w.size() > 40) return false;
    // A string_view need not end in a null, which strtod relies on, so it works on a copy.
    const std::string s(w);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole word has to be used up, so "1.5x" fails. strtod also reads "nan" and "inf" and
    // gives an infinity for 1e999; isfinite refuses all three.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// A value kept as a float: finite as a float too (1e308 is a double, not a float).
bool ParseFloat(std::string_view w, float& out) {
    double d = 0;
    if (!ParseDouble(w, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Text at the end of a line, as the writer escapes it.
void EndText(std::string& out, std::string_view text) {
    if (!text.empty()) out += " " + Escape(text);
    out += "\n";
}

// The starting state's lines, as written and as hashed.
std::string StartText(const Replay& r) {
    std::string out;
    // Whatever is written here also enters the start hash. Changing a line's form, order or
    // condition makes the hash computed for an older file differ from the one stored in it, and
    // PlayReplay then refuses the file.
    out += "scene " + Escape(r.scene) + "\n";
    out += "random " + std::to_string(r.random.state) + " " + std::to_string(r.random.inc) + " " +
           std::to_string(r.random.draws) + "\n";
    out += "timescale " + platform::ShortestDecimal(r.timeScale) + "\n";
    out += std::string("network ") + NetworkName(r.network) + "\n";
    // Only where a boards server was configured, so every other file reads as before.
    if (r.worldBoards) out += "host boards\n";
    out += "store " + StoreJson(r) + "\n";
    // Sections keep the order of the vector and their JSON goes in as the text it was, so that a
    // parsed replay gives these very bytes again.
    for (const auto& [name, json] : r.sections)
        out += "section " + name + " " + json + "\n";
    for (const auto& [name, decibels] : r.mixer)
        out += "mixer " + Escape(name) + " " + platform::ShortestDecimal(decibels) + "\n";
    // A first run's ads (nothing made yet) write nothing, as version 1 files had it.
    if (!(r.ads == platform::Ads::Carried{})) {
        // Kept and queued ads follow in their stored order, which the parser restores by appending
        // each line's entry.
        out += "ads next " + std::to_string(r.ads.next) + "\n";
        for (const auto& k : r.ads.kept) {
            out += "ads kept " + std::to_string(k.handle) + " " + platform::AdKindName(k.kind) +
                   (k.loaded ? " loaded" : " unloaded");
            EndText(out, k.unitId);
        }
        for (const auto& q : r.ads.queued) {
            out += "ads queued " + std::to_string(q.ad) + " " + platform::AdEventName(q.type);
            EndText(out, q.message);
        }
    }
    return out;
}

} // namespace

// The 64-bit FNV-1a hash: each byte is mixed in with an exclusive or before the multiplication,
// whose overflow is part of the method. The bytes are taken as unsigned, so that one of 0x80 or
// more does not spread a sign over the upper bits.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// ---- The file -------------------------------------------------------------------------

std::uint64_t Replay::FrameCount() const {
    // An entry is one frame plus its repeats: repeat 4 counts as 5 frames.
    std::uint64_t n = 0;
    for (const auto& f : frames)
        n += 1 + f.repeat;
    return n;
}

// Covers the starting lines without the version line or the "start" line itself, so it can be
// computed again from a parsed replay.
std::uint64_t StartHash(const Replay& replay) {
    return Fnv1a(StartText(replay));
}

// Writes runs of frames as one "f" line and puts a frame's input before the run it starts. Four
// idle frames, a frame with a touch and two idle ones, all of one length, give "f 4", the "t" line
// and "f 3". The parser reads that last run as one entry with repeat 2, which plays the same,
// because input goes in at an entry's first frame only.
std::string WriteReplay(const Replay& r) {
    std::string out;
    out.reserve(4096 + r.frames.size() * 8 + r.trail.size() * 28);
    out += std::string(kMagic) + " " + std::to_string(Replay::kVersion) + "\n";
    out += StartText(r);
    if (r.startHash) out += "start " + Hex(*r.startHash) + "\n";

    // No frame time is negative, so the first frame writes its "d" line.
    double dt = -1.0;
    std::uint64_t run = 0;    // frames waiting to be written
    std::uint64_t played = 0; // frames written or waiting
    // The waiting run has to be written before a line that applies to later frames, such as a new
    // time, an input or a hash.
    auto flush = [&] {
        if (run > 0) out += "f " + std::to_string(run) + "\n";
        run = 0;
    };
    std::size_t nextTrail = 0;
    auto hashes = [&] {
        // Only hashes in order and within the frames can be written; others are dropped.
        for (; nextTrail < r.trail.size() && r.trail[nextTrail].first <= played; ++nextTrail) {
            if (r.trail[nextTrail].first < played) continue;
            flush();
            out += "h " + std::to_string(played) + " " + Hex(r.trail[nextTrail].second) + "\n";
        }
    };
    // A hash of frame 0 stands before the first frame.
    hashes();
    for (const ReplayFrame& f : r.frames) {
        // The waiting frames have the old time and come before this entry's input, so they go out
        // first. An entry with the same time and no input just lengthens the run.
        if (f.dt != dt || !f.empty()) flush();
        if (f.dt != dt) {
            out += "d " + platform::ShortestDecimal(f.dt) + "\n";
            dt = f.dt;
        }
        if (f.network) out += std::string("n ") + NetworkName(*f.network) + "\n";
        for (const auto& t : f.touches)
            out += "t " + std::string(platform::TouchPhaseName(t.phase)) + " " +
                   platform::ShortestDecimal(t.position.x) + " " +
                   platform::ShortestDecimal(t.position.y) + (t.swipeOnly ? " key" : "") + "\n";
        for (const auto& c : f.clicks)
            out += "c " + Escape(c) + "\n";
        // The value comes before the path, since the path takes the rest of the line and may
        // contain spaces.
        for (const auto& [path, value] : f.sliders)
            out += "s " + platform::ShortestDecimal(value) + " " + Escape(path) + "\n";
        for (const auto& a : f.ads) {
            out += std::string("a ") + platform::AdKindName(a.kind) + " " +
                   platform::AdEventName(a.type);
            EndText(out, a.message);
        }
        // The frame and its repeats, cut where a hash stands between them.
        for (std::uint64_t left = 1 + f.repeat; left > 0;) {
            // With 590 frames played, a hash at 600 and 25 frames left, 10 are taken first,
            // hashes() writes "f 10" and the "h" line, and the other 15 start a new run.
            std::uint64_t take = left;
            if (nextTrail < r.trail.size() && r.trail[nextTrail].first > played)
                take = std::min(take, r.trail[nextTrail].first - played);
            run += take;
            played += take;
            left -= take;
            hashes();
        }
    }
    flush();
    out += "end " + std::to_string(played) + " " + Hex(r.finalHash) + "\n";
    return out;
}

// Reads line by line into a local replay and moves it to out only when the whole text holds up, so
// a failure leaves out as it was and puts the line number and reason in error. Input lines gather
// in next until an "f" line gives them their frame. Numbers and counts are checked here, so that
// PlayReplay can take the frames as they are.
bool ParseReplay(std::string_view text, Replay& out, std::string& error, std::uint64_t maxFrames) {
    Replay r;
    ReplayFrame next; // input waiting for the next frame
    bool haveInput = false;
    double dt = -1.0;
    bool ended = false;
    bool haveScene = false, haveRandom = false, haveStore = false;
    std::size_t lineNo = 0;
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    std::uint64_t frames = 0;   // played, repeats counted
    std::uint64_t hashedAt = 0; // the last hash's frame (the start counts as one)

    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        // On a last line without a line break nl is npos, and substr then takes all that is left.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        // Accepts files whose lines end in CR LF. A real carriage return within a text was escaped
        // by the writer, so none is lost here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1) {
            std::string_view rest = line;
            const std::string_view magic = Word(rest);
            if (magic != kMagic) return fail("not a Five Lanes replay");
            std::uint64_t version = 0;
            if (!ParseU64(Word(rest), version) || !rest.empty())
                return fail("the replay's version is missing");
            if (version < 1 || version > Replay::kVersion)
                return fail("replay version " + std::to_string(version) +
                            " is not supported (this build reads versions 1 to " +
                            std::to_string(Replay::kVersion) + ")");
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        if (ended) return fail("text after the end line");
        std::string_view rest = line;
        const std::string_view cmd = Word(rest);
        if (cmd == "scene") {
            r.scene = Unescape(rest);
            if (r.scene.empty()) return fail("scene needs a name");
            haveScene = true;
        } else if (cmd == "random") {
            if (!ParseU64(Word(rest), r.random.state) || !ParseU64(Word(rest), r.random.inc) ||
                !ParseU64(Word(rest), r.random.draws) || !rest.empty())
                return fail("random needs three whole numbers");
            haveRandom = true;
        } else if (cmd == "timescale") {
            float v = 0;
            if (!ParseFloat(Word(rest), v) || v < 0 || !rest.empty())
                return fail("timescale needs a number of 0 or more");
            r.timeScale = v;
        } else if (cmd == "start") {
            std::uint64_t hash = 0;
            const std::string_view hex = Word(rest);
            // Only the form is checked here; PlayReplay compares the hash with the starting lines.
            if (hex.size() != 16 || !ParseU64(hex, hash, 16) || !rest.empty())
                return fail("start needs a 16-digit hash");
            r.startHash = hash;
        } else if (cmd == "ads") {
            const std::string_view what = Word(rest);
            std::uint64_t n = 0;
            if (what == "next") {
                // Handle 0 is refused because it stands for no ad, as the result of Newest in
                // PlayReplay shows. The upper limit keeps the cast below from cutting off digits.
                if (!ParseU64(Word(rest), n) || n == 0 || n > UINT32_MAX || !rest.empty())
                    return fail("ads next needs the next ad handle");
                r.ads.next = static_cast<platform::AdHandle>(n);
            } else if (what == "kept") {
                platform::Ads::Carried::Kept k;
                // Word eats the line from left to right, so the three fields are read in their
                // written order, each once, before they are judged.
                const bool handle = ParseU64(Word(rest), n) && n > 0 && n <= UINT32_MAX;
                const bool kind = platform::ParseAdKind(Word(rest), k.kind);
                const std::string_view loaded = Word(rest);
                if (!handle || !kind || (loaded != "loaded" && loaded != "unloaded"))
                    return fail("ads kept needs a handle, a kind, loaded or unloaded, a unit");
                k.handle = static_cast<platform::AdHandle>(n);
                k.loaded = loaded == "loaded";
                k.unitId = Unescape(rest);
                r.ads.kept.push_back(std::move(k));
            } else if (what == "queued") {
                platform::Ads::Carried::Queued q;
                if (!ParseU64(Word(rest), n) || n == 0 || n > UINT32_MAX ||
                    !platform::ParseAdEvent(Word(rest), q.type))
                    return fail("ads queued needs a handle and an event");
                q.ad = static_cast<platform::AdHandle>(n);
                q.message = Unescape(rest);
                r.ads.queued.push_back(std::move(q));
            } else {
                return fail("ads needs next, kept or queued");
            }
        } else if (cmd == "network" || cmd == "n") {
            platform::Reachability net{};
            if (!ParseNetwork(Word(rest), net) || !rest.empty())
                return fail("network needs none, carrier or lan");
            // "network" belongs to the starting state, while "n" is a change during the run. It
            // counts as input and so has to be followed by a frame.
            if (cmd == "network")
                r.network = net;
            else
                next.network = net, haveInput = true;
        } else if (cmd == "host") {
            if (Word(rest) != "boards" || !rest.empty()) return fail("host needs: boards");
            r.worldBoards = true;
        } else if (cmd == "store") {
            std::string why;
            if (!ReadStore(rest, r, why)) return fail(why);
            haveStore = true;
        } else if (cmd == "section") {
            const std::string name(Word(rest));
            if (name.empty() || rest.empty()) return fail("section needs a name and its JSON");
            if (!nlohmann::json::accept(rest)) return fail("section " + name + " is not JSON");
            // The JSON is kept as text, not parsed and written anew: another spacing or number
            // form would change the start hash.
            r.sections.emplace_back(name, std::string(rest));
        } else if (cmd == "mixer") {
            const std::string name = Unescape(Word(rest));
            float v = 0;
            if (name.empty() || !ParseFloat(Word(rest), v) || !rest.empty())
                return fail("mixer needs a parameter's name and its decibels");
            r.mixer[name] = v;
        } else if (cmd == "d") {
            // The time holds for the frames that follow until the next "d" line. As long as dt is
            // negative none was given, and an "f" line is refused.
            if (!ParseDouble(Word(rest), dt) || dt < 0 || !rest.empty())
                return fail("d needs a frame time of 0 or more");
        } else if (cmd == "t") {
            platform::Touch t;
            if (!platform::ParseTouchPhase(Word(rest), t.phase) ||
                !ParseFloat(Word(rest), t.position.x) || !ParseFloat(Word(rest), t.position.y))
                return fail("t needs a phase and two coordinates");
            // "key": a key's or a pad's swipe, which no button hears.
            const std::string_view mark = Word(rest);
            if ((!mark.empty() && mark != "key") || !rest.empty())
                return fail("t takes only \"key\" after its coordinates");
            t.swipeOnly = mark == "key";
            next.touches.push_back(t);
            haveInput = true;
        } else if (cmd == "c") {
            // The path is the whole rest of the line, so object names may contain spaces.
            if (rest.empty()) return fail("c needs an object path");
            next.clicks.push_back(Unescape(rest));
            haveInput = true;
        } else if (cmd == "s") {
            float v = 0;
            if (!ParseFloat(Word(rest), v) || rest.empty())
                return fail("s needs a value and an object path");
            next.sliders.emplace_back(Unescape(rest), v);
            haveInput = true;
        } else if (cmd == "a") {
            ReplayFrame::AdEvent a;
            if (!platform::ParseAdKind(Word(rest), a.kind) ||
                !platform::ParseAdEvent(Word(rest), a.type))
                return fail("a needs an ad kind and an event");
            a.message = Unescape(rest);
            next.ads.push_back(std::move(a));
            haveInput = true;
        } else if (cmd == "f") {
            std::uint64_t n = 0;
            if (!ParseU64(Word(rest), n) || n == 0 || !rest.empty())
                return fail("f needs a number of frames");
            if (dt < 0) return fail("frames before any frame time (d)");
            // Compared by subtraction, as frames + n could wrap for a huge n. With a limit of 100
            // and 90 frames read, 20 is refused because 20 > 10. Past this check the sums below
            // cannot overflow either.
            if (frames > maxFrames || n > maxFrames - frames)
                return fail("too many frames (at most " + std::to_string(maxFrames) + ")");
            // A run played is hashed every kTrailEvery frames: more frames than that
            // without a hash would be played unchecked, at a cost the file does not pay.
            if (frames + n - hashedAt > Replay::kTrailEvery)
                return fail("more than " + std::to_string(Replay::kTrailEvery) +
                            " frames without a hash (h) after frame " + std::to_string(hashedAt) +
                            ": not a replay the game wrote");
            frames += n;
            // The writer cuts a run where a hash stands in it, and here the pieces join again: "f
            // 10", an "h" line and "f 15" give one entry with repeat 9 + 15 = 24, which is 25
            // frames.
            if (!haveInput && !r.frames.empty() && r.frames.back().dt == dt) {
                r.frames.back().repeat += n;
            } else {
                next.dt = dt;
                // The entry itself is the first frame, so only n - 1 are repeats.
                next.repeat = n - 1;
                r.frames.push_back(std::move(next));
            }
            // next may have been moved from, so it gets a fresh value before it gathers the next
            // frame's input.
            next = ReplayFrame{};
            haveInput = false;
        } else if (cmd == "h" || cmd == "end") {
            std::uint64_t at = 0, hash = 0;
            const bool haveAt = ParseU64(Word(rest), at);
            const std::string_view hex = Word(rest);
            if (!haveAt || hex.size() != 16 || !ParseU64(hex, hash, 16) || !rest.empty())
                return fail(std::string(cmd) + " needs a frame count and a 16-digit hash");
            // A hash has to name the frames read so far. A line lost or added in between shows up
            // here, at its place in the file, rather than as a different state in playback.
            if (at != frames)
                return fail(std::string(cmd) + " names frame " + std::to_string(at) + " after " +
                            std::to_string(frames) + " frames");
            // Input still waiting here belongs to no frame before the hash, and after the end line
            // it would be lost.
            if (haveInput) return fail("input with no frame after it");
            hashedAt = frames;
            if (cmd == "h") {
                // As at equals frames, which does not shrink, this catches a second hash for the
                // same frame.
                if (!r.trail.empty() && r.trail.back().first >= at)
                    return fail("hashes out of order");
                r.trail.emplace_back(at, hash);
            } else {
                r.finalHash = hash;
                ended = true;
            }
        } else {
            return fail("unknown line \"" + std::string(cmd) + "\"");
        }
    }
    if (lineNo == 0) return fail("empty file");
    // The other starting lines may be missing and leave the defaults of Replay in force.
    if (!haveScene || !haveRandom || !haveStore)
        return fail("the starting state is incomplete (scene, random and store are needed)");
    if (!ended) return fail("the replay has no end line: the file is cut short");
    out = std::move(r);
    return true;
}

// ---- The state hash -------------------------------------------------------------------

std::uint64_t StateHash(platform::Engine& engine) {
    // The full snapshot is hashed, which costs more than TrailHash but covers more; it is taken
    // once, for the end of a run.
    nlohmann::ordered_json snap = BuildSnapshot(engine);
    // These three go because they may differ between runs that reached the same state: PlayReplay,
    // for one, turns the recording of events off. The objects' ids are left out below for the same
    // comparison.
    snap.erase("frame");
    snap.erase("log");
    snap.erase("events");
    if (auto it = snap.find("objects"); it != snap.end() && it->is_array())
        for (auto& o : *it)
            o.erase("id");
    // Bytes that are not UTF-8 (a script's store key) hash as U+FFFD rather than throw.
    return Fnv1a(snap.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

namespace {
// The same hash as Fnv1a, but fed piece by piece, so that no text has to be built first.
struct Fnv {
    std::uint64_t h = 14695981039346656037ULL;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ULL;
        }
    }
    // Hashes the bytes in memory, so it suits plain numbers. Give a struct field by field, as
    // TrailHash does with a position: padding between fields could differ where the values are
    // equal.
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        // The length goes first to mark where a text ends; without it "ab" then "c" would hash
        // like "a" then "bc".
        Value(static_cast<std::uint64_t>(s.size())); // the same width on every build
        Bytes(s.data(), s.size());
    }
};
} // namespace

// A quick look at the state, taken every kTrailEvery frames, that shows roughly where a playback
// went astray. The recorder and PlayReplay both call it between frames. Adding, dropping or
// reordering a value changes the result for the same state, and replays already recorded then no
// longer match.
std::uint64_t TrailHash(platform::Engine& engine) {
    Fnv f;
    f.Value(engine.levelTimeExact());
    f.Value(engine.timeScale());
    const auto random = engine.random().GetState();
    f.Value(random.state);
    f.Value(random.draws);
    for (const auto& [k, v] : engine.store().ints()) {
        f.Text(k);
        f.Value(v);
    }
    for (const auto& [k, v] : engine.store().floats()) {
        f.Text(k);
        f.Value(v);
    }
    // Each section enters as the text its own dump function gives, so such a function must give
    // the same text for the same state.
    for (const auto& [name, fn] : engine.dumpSections())
        f.Text(fn(engine));
    for (const auto& object : engine.objects()) {
        f.Text(object->name());
        f.Value(object->activeSelf());
        const platform::Vec3 p = object->position();
        f.Value(p.x);
        f.Value(p.y);
        f.Value(p.z);
    }
    return f.h;
}

// ---- Recording ------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(platform::Engine& engine, Finished finished)
    : engine_(&engine), finished_(std::move(finished)) {
    engine.SetFrameObserver(this);
}

ReplayRecorder::~ReplayRecorder() {
    // Another observer may have taken this one's place since, and must not be unhooked. The engine
    // has to outlive the recorder, which asks it here.
    if (engine_->frameObserver() == this) engine_->SetFrameObserver(nullptr);
}

void ReplayRecorder::SceneBuilding(platform::Engine& engine, const std::string& name) {
    // The old scene is gone already; a replay of it ends in the state after the new
    // scene is built (its last frame asked for the same load), so its hash waits for
    // the next frame.
    if (state_ == State::Recording) {
        // The last frame is still open in current_ and would be missing from the replay that is
        // moved away.
        Commit();
        closing_ = std::move(replay_);
        state_ = State::Idle;
    }
    current_.reset();
    played_ = 0;
    // Everything that outlives a scene, as it stands now: a later run of the session
    // starts from what the earlier ones left.
    Replay r;
    r.scene = name;
    r.random = engine.random().GetState();
    r.timeScale = engine.timeScale();
    // The store's pairs come sorted by key, so the end is the right hint and each insertion needs
    // no search.
    for (const auto& [k, v] : engine.store().ints())
        r.ints.emplace_hint(r.ints.end(), k, v);
    for (const auto& [k, v] : engine.store().floats())
        r.floats.emplace_hint(r.floats.end(), k, v);
    // Only a section that can also be restored is recorded, as playback could not set any other.
    for (const auto& [sectionName, fn] : engine.dumpSections())
        for (const auto& [restoreName, restore] : engine.stateRestores())
            if (restoreName == sectionName) r.sections.emplace_back(sectionName, fn(engine));
    // The volumes the menu set stay with the engine from scene to scene.
    for (const auto& [k, v] : engine.mixer().parameters())
        r.mixer[k] = v;
    r.network = engine.network().reachability();
    r.worldBoards = engine.HostOffers("boards");
    // The ads' handles go on counting from scene to scene, and banners outlive theirs.
    r.ads = engine.ads().carried();
    // Taken last, when the fields it covers are all filled in. Setting one of them after this line
    // would make PlayReplay refuse the replay.
    r.startHash = StartHash(r);
    lastNetwork_ = r.network;
    replay_ = std::move(r);
    // Whether this scene is a run shows only when it is built, so the next FrameStarting decides
    // by looking for the player.
    state_ = State::Pending;
}

// Adds the open frame to the replay, and does nothing if there is none. A frame without input and
// with exactly the same time as the last entry only raises that entry's repeat: three idle frames
// after each other become one entry with repeat 2.
void ReplayRecorder::Commit() {
    if (!current_) return;
    ReplayFrame& f = *current_;
    if (f.empty() && !replay_.frames.empty() && replay_.frames.back().dt == f.dt)
        ++replay_.frames.back().repeat;
    else
        replay_.frames.push_back(std::move(f));
    current_.reset();
}

void ReplayRecorder::FrameStarting(platform::Engine& engine, double realDt) {
    // Comes first, because the state right now, with the new scene built and none of its frames
    // played, is the one the previous replay has to end in.
    EmitClosing();
    if (state_ == State::Pending)
        state_ = engine.FindWithTag("Player") ? State::Recording : State::Idle;
    if (state_ != State::Recording) return;
    // The previous frame can be closed only now: InputSeen and AdDelivered were still adding to it
    // while it ran.
    Commit();
    // With the player gone the run is over, and the frame about to start does not belong to it.
    if (!engine.FindWithTag("Player")) {
        Close();
        return;
    }
    // The first, before any frame, tells a level that starts otherwise in this build
    // (other game data) from a run that went another way.
    if (played_ % Replay::kTrailEvery == 0) replay_.trail.emplace_back(played_, TrailHash(engine));

    ReplayFrame f;
    f.dt = realDt;
    // The touches as queued; the input step replaces them by what the game saw.
    f.touches = engine.pendingTouches();
    // Objects are recorded by path, which FindByPath can look up in another run. A click whose
    // object is gone already is left out.
    for (const auto& ref : engine.pendingClicks())
        if (const platform::GameObject* o = ref.get()) f.clicks.push_back(o->path());
    for (const auto& s : engine.pendingSliders())
        if (const platform::GameObject* o = s.slider.get())
            f.sliders.emplace_back(o->path(), s.value);
    const platform::Reachability net = engine.network().reachability();
    // Only a change is recorded. The first comparison is with the network of the starting state,
    // set in SceneBuilding.
    if (net != lastNetwork_) f.network = net;
    lastNetwork_ = net;
    current_ = std::move(f);
    // Counts the frame that starts now, so at the next FrameStarting played_ is the number of
    // finished frames. PlayReplay counts the same way when it looks up a trail hash.
    ++played_;
}

void ReplayRecorder::InputSeen(platform::Engine&, const std::vector<platform::Touch>& touches) {
    // A full-window ad takes the touches before the game: the replay, which has no ad on
    // screen, must not hand them to the game.
    if (state_ == State::Recording && current_) current_->touches = touches;
}

void ReplayRecorder::AdDelivered(platform::Engine&, platform::AdKind kind,
                                 platform::AdEventType type, const std::string& message) {
    if (state_ == State::Recording && current_) current_->ads.push_back({kind, type, message});
}

// Ends recording from outside, for instance when the game closes. A replay waiting for its final
// hash is handed over first, then the one still running.
void ReplayRecorder::Finish() {
    EmitClosing();
    if (state_ == State::Recording) Close();
    state_ = State::Idle;
}

void ReplayRecorder::Close() {
    Commit();
    // Close runs between frames, so this is the state after the last recorded frame, just where
    // PlayReplay computes its own.
    replay_.finalHash = StateHash(*engine_);
    state_ = State::Idle;
    // A run that ended before its first frame is not handed over.
    if (finished_ && !replay_.frames.empty()) finished_(replay_);
}

void ReplayRecorder::EmitClosing() {
    if (!closing_) return;
    // Taken out of closing_ before finished_ is called, so that the same replay cannot be handed
    // over twice if the callback leads back here.
    Replay r = std::move(*closing_);
    closing_.reset();
    r.finalHash = StateHash(*engine_);
    if (finished_ && !r.frames.empty()) finished_(r);
}

// ---- Playing --------------------------------------------------------------------------

namespace {

// Sets the recorded starting state at the moment the scene is built, as it stood then,
// and counts the scenes built after it while the replay plays.
class StartState : public platform::FrameObserver {
  public:
    explicit StartState(const Replay& r) : replay_(&r) {}
    void FrameStarting(platform::Engine&, double) override {}
    void AdDelivered(platform::Engine&, platform::AdKind, platform::AdEventType,
                     const std::string&) override {}
    void SceneBuilding(platform::Engine& engine, const std::string&) override {
        // Only the first scene gets the recorded state. Later ones are just counted, since a
        // second scene tells PlayReplay that the run has ended.
        if (built_++ > 0) return;
        const Replay& r = *replay_;
        engine.random().SetState(r.random);
        engine.SetTimeScale(r.timeScale);
        platform::SettingsStore& store = engine.store();
        // Cleared first: a key left over from the engine's own store would be missing in the
        // recording and show up in the hashes.
        store.DeleteAll();
        for (const auto& [k, v] : r.ints)
            store.SetInt(k, v);
        for (const auto& [k, v] : r.floats)
            store.SetFloat(k, v);
        for (const auto& [name, json] : r.sections)
            for (const auto& [restoreName, restore] : engine.stateRestores())
                if (restoreName == name && !restore(engine, json)) ok = false;
        engine.network().SetOverride(r.network);
        engine.SetWorldBoardsOffered(r.worldBoards);
        for (const auto& [k, v] : r.mixer)
            engine.mixer().SetFloat(k, v);
        engine.ads().SetCarried(r.ads);
    }
    bool ok = true;
    int built() const { return built_; }

  private:
    const Replay* replay_;
    int built_ = 0;
};

// Restores the observer that was there before, however the replay ends.
struct ObserverScope {
    platform::Engine& engine;
    platform::FrameObserver* before;
    ~ObserverScope() { engine.SetFrameObserver(before); }
};

} // namespace

// Plays the replay from its own starting state and sets matches only after the last check. The
// checks go from cheap to late: start hash, loading, the hash before frame 0, the trail, the final
// hash; the first that fails ends playback with its message. The engine's store, random state,
// time scale and ads are overwritten, so call it on an engine whose present state may be lost.
ReplayResult PlayReplay(platform::Engine& engine, const Replay& replay,
                        const std::function<bool(const ReplayFrame&)>& eachFrame) {
    ReplayResult result;
    // A replay without a start hash is played without this check.
    if (replay.startHash && *replay.startHash != StartHash(replay)) {
        result.message = "the replay does not match its own start state: its starting lines "
                         "(scene, random, store, ...) were changed after it was recorded";
        return result;
    }
    // The events list only grows, and nothing of the run's state is in it: a replay
    // does not keep it.
    engine.SetRecording(false);
    StartState start(replay);
    // Declared after start and so destroyed before it: the engine gets its former observer back
    // while start still exists, on every way out of this function.
    const ObserverScope scope{engine, engine.frameObserver()};
    engine.SetFrameObserver(&start);
    std::vector<platform::LoadError> errors;
    // SceneBuilding of start runs within this call, so start.ok is settled when it returns.
    const bool loaded = engine.LoadSceneNow(replay.scene, &errors);
    if (!loaded) {
        result.message = "the replay's scene " + replay.scene + " does not load";
        for (const auto& e : errors)
            result.message += "\n  " + e.message;
        return result;
    }
    if (!start.ok) {
        result.message = "the replay's starting state does not fit this game";
        return result;
    }

    std::size_t nextTrail = 0;
    // The hash of frame 0 is handled apart, because the loop below compares only after a frame.
    // Left in place, its 0 would equal no value of played, and the hashes behind it would not be
    // reached.
    if (!replay.trail.empty() && replay.trail.front().first == 0) {
        if (TrailHash(engine) != replay.trail.front().second) {
            result.message = "replay differs before its first frame: its level " + replay.scene +
                             " starts otherwise in this build (the replay was recorded with "
                             "other game data)";
            return result;
        }
        nextTrail = 1;
    }
    const std::uint64_t total = replay.FrameCount();
    std::uint64_t lastGood = 0;
    std::uint64_t played = 0;
    for (const ReplayFrame& f : replay.frames) {
        // Runs 1 + repeat times: repeat 0 is one frame.
        for (std::uint64_t k = 0; k <= f.repeat; ++k) {
            // Input belongs to the entry's first frame; the repeats are frames without any.
            if (k == 0) {
                if (f.network) engine.network().SetOverride(*f.network);
                if (!f.touches.empty()) engine.SetTouches(f.touches);
                // A path that finds no object is skipped without an error. If that means the run
                // went another way, the hashes have to tell.
                for (const auto& path : f.clicks)
                    if (platform::GameObject* o = engine.FindByPath(path))
                        engine.QueueClick(o->ref());
                for (const auto& [path, value] : f.sliders)
                    if (platform::GameObject* o = engine.FindByPath(path))
                        engine.QueueSliderValue(o->ref(), value);
                // A recorded event names only the kind of ad, so it goes to the newest ad of that
                // kind, and is dropped if there is none.
                for (const auto& a : f.ads)
                    if (const platform::AdHandle ad = engine.ads().Newest(a.kind); ad != 0)
                        engine.ads().Post(ad, a.type, a.message);
            }
            engine.Frame(f.dt);
            ++played;
            // Asked after each frame, but the answer waits until the hash is compared: a
            // difference found in the same frame is reported rather than the stop.
            const bool goOn = !eachFrame || eachFrame(f);
            result.frames = played;
            while (nextTrail < replay.trail.size() && replay.trail[nextTrail].first == played) {
                if (TrailHash(engine) != replay.trail[nextTrail].second) {
                    result.message = "replay differs: the state after frame " +
                                     std::to_string(played) +
                                     " is not the recorded one (it was at frame " +
                                     std::to_string(lastGood) + ")";
                    return result;
                }
                // Differences and stops name this frame, so the place where the run went astray
                // lies after it and no later than the hash that failed.
                lastGood = played;
                ++nextTrail;
            }
            // Stands before the tests below on purpose of order: a recorded run may lose its
            // player or load a scene in its last frame, and that is its proper end, not a
            // difference. The final hash is checked instead.
            if (played == total) break;
            if (!goOn) {
                result.stopped = true;
                result.message = "replay stopped after frame " + std::to_string(played) + " of " +
                                 std::to_string(total) +
                                 ": the state was the recorded one up to frame " +
                                 std::to_string(lastGood) + ", the rest is not checked";
                return result;
            }
            // A recorded run has no frames after its end.
            if (start.built() > 1 || !engine.FindWithTag("Player")) {
                result.message = "replay differs: the run ended after frame " +
                                 std::to_string(played) + " of " + std::to_string(total) +
                                 " (the state was the recorded one up to frame " +
                                 std::to_string(lastGood) + ")";
                return result;
            }
        }
    }
    // Covers the frames after the last trail hash and the parts of the state that TrailHash does
    // not look at.
    if (StateHash(engine) != replay.finalHash) {
        result.message = "replay differs: the state after the last frame (" +
                         std::to_string(total) + ") is not the recorded one (it was at frame " +
                         std::to_string(lastGood) + ")";
        return result;
    }
    result.matches = true;
    result.message = "replay matches";
    return result;
}

} // namespace frontend
