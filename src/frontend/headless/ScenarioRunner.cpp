/*
 * Runs a text script against an engine, one command a line, and stops at the first failure with
 * the script's name and line in error_. RunLine strips the comment, takes the first word and hands
 * the rest to a built-in method or an added command. Commands that pass time go through
 * EnsureScene and then Step, which runs one engine frame, gathers its load errors and calls the
 * frame hooks. A new script resets the name, line and error but not the frame time, the scene or
 * the added commands, so those carry over.
 */
#include "frontend/headless/ScenarioRunner.h"

#include "frontend/common/Snapshot.h"

#include "platform/ads/Ads.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Network.h"
#include "platform/core/Numeric.h"
#include "platform/core/OpArg.h"
#include "platform/core/ReadFile.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace headless {

using frontend::BuildSnapshot;
using frontend::SelectPath;
using frontend::SnapshotText;
using nlohmann::ordered_json;
using platform::FormatInt;
using platform::ShortestDecimal;

namespace {

// The screen the scripts' touches are in: the reference canvas, y up.
constexpr float kScreenCentreX = 640.0f;
constexpr float kScreenCentreY = 360.0f;
constexpr float kSwipeDistance = 40.0f;

// The carriage return counts as blank, so a script with Windows line ends, which RunText cuts at
// the newline alone, reads the same.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A '#' at the start of a line or after a blank starts a comment; elsewhere (inside a
// quoted string, or as in "a#b") it is text.
std::string_view StripComment(std::string_view line) {
    // In `expect a == "x #1" # note` the first '#' is inside quotes and stays; the cut comes at
    // the second.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A quote after a backslash does not end the string, so JSON text with \" in it keeps its
        // state.
        if (c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        if (c == '#' && !quoted && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// A word in quotes: up to the closing quote, or the end of the line if there is none.
void TakeQuoted(std::string_view& rest, std::string& word) {
    // No escapes here: the word ends at the next quote, whatever stands before it. The search
    // starts at 1 to pass the opening quote.
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) {
        word = std::string(rest.substr(1));
        rest = {};
        return;
    }
    word = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
}

// A bare word: up to a blank outside brackets, so `objects[path=A B]` stays one word.
void TakeBare(std::string_view& rest, std::string& word) {
    std::size_t end = 0;
    int depth = 0;
    // An unclosed '[' takes the rest of the line into the word, while a ']' with nothing open is
    // plain text and leaves the depth at 0.
    while (end < rest.size() && (depth > 0 || !IsSpace(rest[end]))) {
        if (rest[end] == '[')
            ++depth;
        else if (rest[end] == ']' && depth > 0)
            --depth;
        ++end;
    }
    word = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
}

// Accepts the text only if all of it is one finite number. The copy gives strtod the terminating
// null a view lacks, and errno is cleared because strtod sets it but never resets it. "1.5x" stops
// early, 1e999 raises ERANGE, and "inf" and "nan", which strtod accepts, fail the finite test.
bool ParseDouble(std::string_view text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Base 10 throughout: "010" is 10, and "0x10" stops at the x and is refused.
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    if (text.empty() || text.size() > 24) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The ERANGE test matters for the full 64-bit range: 9223372036854775808 comes back from
    // strtoll as the largest value, one less, and would pass `v > max`.
    if (end != s.c_str() + s.size() || errno == ERANGE || v < min || v > max) return false;
    out = v;
    return true;
}

// Bytes that are not UTF-8 are replaced, since the default handler would throw while a failure is
// being reported. Longer text is cut to 297 bytes and three dots, 300 in all.
std::string Show(const ordered_json& value) {
    std::string s = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // Cut in place: GCC 12 warns falsely about `substr(...) + "..."` once inlined.
    if (s.size() > 300) s.replace(297, std::string::npos, "...");
    return s;
}

// ---- expect ---------------------------------------------------------------------------

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

bool ParseOp(std::string_view s, Op& op) {
    static const std::pair<const char*, Op> kOps[] = {{"==", Op::Eq}, {"!=", Op::Ne},
                                                      {"<", Op::Lt},  {"<=", Op::Le},
                                                      {">", Op::Gt},  {">=", Op::Ge}};
    for (const auto& [text, o] : kOps)
        if (s == text) {
            op = o;
            return true;
        }
    return false;
}

// Numbers that went through single precision compare equal within 1e-5 of the larger.
bool NumbersEqual(const ordered_json& a, const ordered_json& b) {
    // Whole numbers compare exactly; as doubles, 9007199254740993 and 9007199254740992 would be
    // the same.
    if (a.is_number_integer() && b.is_number_integer())
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    if (a.is_number_unsigned() && b.is_number_unsigned())
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    const double x = a.get<double>();
    const double y = b.get<double>();
    if (x == y) return true;
    // For 100 the tolerance is about 0.001, so 100.0005 is equal and 100.002 is not. Against 0 the
    // test is exact, because the tolerance shrinks with the larger value: 1e-9 does not equal 0.
    return std::fabs(x - y) <= 1e-5 * std::max(std::fabs(x), std::fabs(y));
}

// Walks arrays and objects itself so that the tolerance for numbers holds at any depth; the
// library's own == would compare nested numbers exactly.
bool Equal(const ordered_json& a, const ordered_json& b) {
    if (a.is_number() && b.is_number()) return NumbersEqual(a, b);
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        // Looked up by key, so the order of the keys does not matter. With equal sizes, finding
        // each key of `a` in `b` is enough to show that neither has an extra one.
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !Equal(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

// The value written after the operator: a number, null, true, false, a JSON array or
// object, a "quoted string", or else the bare text as a string.
ordered_json ParseExpected(std::string_view text) {
    double number = 0.0;
    std::int64_t integer = 0;
    // Tried before the double so that whole numbers keep all 64 bits: 5 becomes an integer, 5.0
    // and 5e0 become doubles, and a quoted "5" stays a string.
    if (ParseInteger(text, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max(), integer))
        return integer;
    if (ParseDouble(text, number)) return number;
    if (text == "null") return nullptr;
    if (text == "true") return true;
    if (text == "false") return false;
    if (!text.empty() && (text.front() == '"' || text.front() == '[' || text.front() == '{')) {
        // Text that opens like JSON but does not parse falls through to the bare string: `[a` is
        // expected as the two characters it is.
        ordered_json parsed = ordered_json::parse(text, nullptr, false);
        if (!parsed.is_discarded()) return parsed;
    }
    return std::string(text);
}

const char* KindName(const ordered_json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

// -1, 0 or 1 as `actual` orders before, with or after `expected`; false (and `error`)
// when the two are not both numbers or both strings.
bool Order(const ordered_json& actual, const ordered_json& expected, int& order,
           std::string& error) {
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    // Two whole numbers are ordered as integers, for the same reason as in NumbersEqual; a mixed
    // pair goes through double. No tolerance applies in either case.
    if (actual.is_number_integer() && expected.is_number_integer()) {
        order = sign(actual.get<std::int64_t>(), expected.get<std::int64_t>());
    } else if (actual.is_number() && expected.is_number()) {
        order = sign(actual.get<double>(), expected.get<double>());
    } else if (actual.is_string() && expected.is_string()) {
        // compare() promises just the sign of its result, so it is brought to -1, 0 or 1. Strings
        // order by their bytes: "10" comes before "9".
        order = sign(
            actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>()),
            0);
    } else {
        error = std::string("cannot order ") + KindName(actual) + " against " + KindName(expected);
        return false;
    }
    return true;
}

// Whether `actual OP expected` holds; `error` is set when the two cannot be ordered.
bool Holds(const ordered_json& actual, Op op, const ordered_json& expected, std::string& error) {
    // Equality is defined for values of any kind, so these two return before Order and never set
    // `error`: `!=` between a string and a number simply holds.
    if (op == Op::Eq) return Equal(actual, expected);
    if (op == Op::Ne) return !Equal(actual, expected);
    int order = 0;
    if (!Order(actual, expected, order, error)) return false;
    switch (op) {
    case Op::Lt:
        return order < 0;
    case Op::Le:
        return order <= 0;
    case Op::Gt:
        return order > 0;
    case Op::Ge:
        return order >= 0;
    default:
        return false;
    }
}

// Whether the value at `path` in the snapshot stands in relation `op` to `expected`;
// `error` says why not: a path that breaks off, values that cannot be ordered, or the
// actual value.
bool Expect(const ordered_json& snapshot, const std::string& path, Op op,
            const ordered_json& expected, std::string& error) {
    const ordered_json* actual = SelectPath(snapshot, path, error);
    if (actual == nullptr) return false;
    // Kept apart from `error` so that a non-empty text marks values that cannot be ordered, as
    // opposed to a comparison that came out false.
    std::string orderError;
    const bool holds = Holds(*actual, op, expected, orderError);
    if (!orderError.empty()) {
        error = orderError + " (actual " + Show(*actual) + ")";
        return false;
    }
    if (!holds) error = "actual " + Show(*actual);
    return holds;
}

} // namespace

// The next word of `rest`: up to a blank outside quotes and brackets. Surrounding quotes
// are taken off, so object paths with blanks can be written "Canvas/Death Screen".
bool NextWord(std::string_view& rest, std::string& word) {
    // Blanks before the word go here, and what follows it stays in `rest` for the next call. An
    // empty pair of quotes returns true with an empty word, which is why the commands test the
    // word itself.
    rest = Trim(rest);
    word.clear();
    if (rest.empty()) return false;
    if (rest.front() == '"')
        TakeQuoted(rest, word);
    else
        TakeBare(rest, word);
    return true;
}

// The engine is borrowed, so it has to outlive the runner.
ScenarioRunner::ScenarioRunner(platform::Engine& engine) : engine_(&engine), out_(&std::cout) {}

// An unreadable script is reported without a line number, since no line has run.
bool ScenarioRunner::RunFile(const std::filesystem::path& script) {
    std::string text;
    if (!platform::ReadWholeFile(script, text)) {
        error_ = script.string() + ": cannot read the script";
        return false;
    }
    return RunText(text, script.string());
}

bool ScenarioRunner::RunText(std::string_view text, const std::string& name) {
    script_ = name;
    error_.clear();
    line_ = 0;
    std::size_t pos = 0;
    // The `<=` lets an empty script, or the empty piece after a final newline, run as one blank
    // line, which RunLine accepts. The break below ends the loop at the last piece.
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++line_;
        if (!RunLine(text.substr(pos, end - pos))) return false;
        if (end == text.size()) break;
        pos = end + 1;
    }
    return true;
}

// Returns false so that a command can report and stop in one statement, as in `return Fail(...)`;
// the message reads like "a.txt:3: swipe needs up or down".
bool ScenarioRunner::Fail(const std::string& what) {
    error_ = script_ + ":" + std::to_string(line_) + ": " + what;
    return false;
}

// Null for a name that is not built in. RunLine uses it to dispatch and AddCommand to refuse a
// name already taken.
ScenarioRunner::BuiltIn ScenarioRunner::FindBuiltIn(std::string_view name) {
    static const std::pair<const char*, BuiltIn> kBuiltIns[] = {
        {"seed", &ScenarioRunner::CmdSeed},     {"store", &ScenarioRunner::CmdStore},
        {"load", &ScenarioRunner::CmdLoadName}, {"load-index", &ScenarioRunner::CmdLoadIndex},
        {"dt", &ScenarioRunner::CmdDt},         {"frames", &ScenarioRunner::CmdFrames},
        {"until", &ScenarioRunner::CmdUntil},   {"swipe", &ScenarioRunner::CmdSwipe},
        {"touch", &ScenarioRunner::CmdTouch},   {"click", &ScenarioRunner::CmdClick},
        {"call", &ScenarioRunner::CmdCall},     {"ad", &ScenarioRunner::CmdAd},
        {"ads", &ScenarioRunner::CmdAds},       {"network", &ScenarioRunner::CmdNetwork},
        {"dump", &ScenarioRunner::CmdDump},     {"expect", &ScenarioRunner::CmdExpect}};
    for (const auto& [text, run] : kBuiltIns)
        if (name == text) return run;
    return nullptr;
}

bool ScenarioRunner::RunLine(std::string_view raw) {
    std::string_view line = Trim(StripComment(raw));
    if (line.empty()) return true;
    std::string command;
    // NextWord moves `line` past the command, so what is left is the arguments. They go on as a
    // view into the script's text, which must live until the command returns.
    NextWord(line, command);
    const std::string_view args = Trim(line);

    if (const BuiltIn run = FindBuiltIn(command)) return (this->*run)(args);
    const auto added = commands_.find(command);
    if (added == commands_.end()) return Fail("unknown command \"" + command + "\"");
    std::string error;
    if (added->second(args, error)) return true;
    // An added command whose frames failed has said so already.
    return error_.empty() ? Fail(command + ": " + error) : false;
}

// Refuses an empty name, an empty function and a built-in's name, which RunLine would find first.
// A name added before keeps its first command, because emplace does not replace.
bool ScenarioRunner::AddCommand(const std::string& name, Command command) {
    if (name.empty() || !command || FindBuiltIn(name) != nullptr) return false;
    return commands_.emplace(name, std::move(command)).second;
}

// The first scene loads when a command first needs it, not when the script starts, so `seed`,
// `store` and `ads simulated` at the top take effect before it. A scene the engine already has is
// kept.
bool ScenarioRunner::EnsureScene() {
    if (sceneReady_) return true;
    if (!engine_->sceneName().empty()) {
        sceneReady_ = true;
        return true;
    }
    std::vector<platform::LoadError> errors;
    if (!engine_->LoadSceneNow(0, &errors)) {
        std::string what = "cannot load the first scene of the build (build index 0)";
        for (const auto& e : errors)
            what += "\n  " + e.message;
        return Fail(what);
    }
    sceneReady_ = true;
    return true;
}

bool ScenarioRunner::Step(double dt) {
    engine_->Frame(dt);
    // Frame returns nothing here to show that a scene load failed during it, so the errors are
    // collected after each frame and fail the script line.
    const std::vector<platform::LoadError> errors = engine_->TakeLoadErrors();
    if (!errors.empty()) {
        std::string what = "the scene load asked for in frame " +
                           std::to_string(engine_->frameCount()) + " failed";
        for (const auto& e : errors)
            what += "\n  " + e.message;
        return Fail(what);
    }
    // Run after the load check, so a hook does not see a frame whose load failed. The first hook
    // to return false stops the rest and the script.
    for (const auto& hook : frameHooks_) {
        std::string error;
        if (!hook(error))
            return Fail("after frame " + std::to_string(engine_->frameCount()) + ": " + error);
    }
    return true;
}

// A count of 0 steps nothing but still makes sure of a scene, which the `key` and `pad` commands
// rely on.
bool ScenarioRunner::RunFrames(std::size_t count) {
    if (!EnsureScene()) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!Step(dt_)) return false;
    return true;
}

bool ScenarioRunner::RunUntil(double target) {
    if (!EnsureScene()) return false;
    // Level time is a double accumulator; a last step within this of the target lands
    // on it rather than leaving a sliver for one more, nearly empty, frame.
    const double slack = 1e-9 * std::max(1.0, std::fabs(target));
    // The target is a point in level time, not a duration, and frames only carry the time forward,
    // so a target already passed fails at once. At target 30 the slack is 3e-8.
    if (engine_->levelTimeExact() > target + slack) {
        return Fail("until " + ShortestDecimal(target) + ": the level time is already " +
                    ShortestDecimal(engine_->levelTime()));
    }
    for (;;) {
        const double remaining = target - engine_->levelTimeExact();
        if (remaining <= slack) return true;
        // Read again on each turn, since a frame may change the scale. The negated test below also
        // catches NaN, which `scale <= 0.0` would let through.
        const double scale = static_cast<double>(engine_->timeScale());
        if (!(scale > 0.0)) {
            return Fail("until " + ShortestDecimal(target) + ": the time scale is " +
                        ShortestDecimal(engine_->timeScale()) + " at level time " +
                        ShortestDecimal(engine_->levelTime()) + ", so the level time stands still");
        }
        // The level time one full frame adds: dt_ up to the engine's cap, times the scale. At 0
        // the division below would have no meaning and the loop no end.
        const double step = scale * std::min(dt_, platform::Engine::kMaxFrameTime);
        if (!(step > 0.0)) return Fail("until: the frame time (dt) is 0");
        // The bound of `frames`; past it a typo in the target would run for hours.
        if (remaining / step > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
            return Fail("until " + ShortestDecimal(target) + ": would take more than " +
                        FormatInt(std::numeric_limits<std::int32_t>::max()) + " frames");
        }
        // The last frame is shortened so that the level time lands on the target.
        const bool last = step >= remaining - slack;
        // Both are copied before the frame runs, because it may replace the scene and start its
        // level time again.
        const double before = engine_->levelTimeExact();
        const std::string scene = engine_->sceneName();
        // With dt_ 0.02 (below the cap), scale 2 and target 1, a full frame adds 0.04. At level
        // time 0.97 the remaining 0.03 is less, so the last frame gets 0.03 / 2 = 0.015 seconds.
        // Dividing by the scale turns level time back into frame time.
        if (!Step(last ? remaining / scale : dt_)) return false;
        if (last) return true; // reached, even if the frame then loads a scene
        // Another scene (the splash's next) carries on towards the target; the same one
        // loaded again is a restart, and a level that restarts before the target (the
        // tutorial on each death) might never get there.
        if (engine_->levelTimeExact() < before && engine_->sceneName() == scene) {
            return Fail("until " + ShortestDecimal(target) + ": " + scene +
                        " restarted at level time " + ShortestDecimal(static_cast<float>(before)) +
                        ", before its level time reached " + ShortestDecimal(target));
        }
    }
}

bool ScenarioRunner::CmdSeed(std::string_view args) {
    std::string word;
    std::int64_t seed = 0;
    NextWord(args, word);
    // A missing word is empty, which ParseInteger refuses, so one message covers none, too many
    // and a bad number. No scene is loaded here, so a seed on the first line is in force when the
    // first scene loads.
    if (!ParseInteger(word, 0, std::numeric_limits<std::int64_t>::max(), seed) ||
        !Trim(args).empty())
        return Fail("seed needs one whole number of 0 or more, got \"" + std::string(word) + "\"");
    engine_->random().Seed(static_cast<std::uint64_t>(seed));
    return true;
}

bool ScenarioRunner::CmdStore(std::string_view args) {
    std::string type, key, value;
    NextWord(args, type);
    NextWord(args, key);
    NextWord(args, value);
    if ((type != "int" && type != "float") || key.empty() || value.empty() || !Trim(args).empty())
        return Fail("store needs: store int|float KEY VALUE");
    if (type == "int") {
        std::int64_t v = 0;
        // Checked against 32 bits before the cast below, which would otherwise change a larger
        // number silently: 2147483648 is refused.
        if (!ParseInteger(value, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), v))
            return Fail("store int " + key + ": \"" + value + "\" is not a 32-bit whole number");
        engine_->store().SetInt(key, static_cast<std::int32_t>(v));
    } else {
        double v = 0.0;
        // A double beyond float's range is refused here, because casting it would be undefined.
        if (!ParseDouble(value, v) || std::fabs(v) > std::numeric_limits<float>::max())
            return Fail("store float " + key + ": \"" + value + "\" is not a number");
        engine_->store().SetFloat(key, static_cast<float>(v));
    }
    return true;
}

bool ScenarioRunner::CmdLoadName(std::string_view args) {
    return CmdLoad(args, false);
}

bool ScenarioRunner::CmdLoadIndex(std::string_view args) {
    return CmdLoad(args, true);
}

// Shared by `load` and `load-index`. The scene loads at once and no frame runs, so the next line
// sees it before its first frame.
bool ScenarioRunner::CmdLoad(std::string_view args, bool byIndex) {
    std::string name;
    NextWord(args, name);
    if (name.empty() || !Trim(args).empty())
        return Fail(byIndex ? "load-index needs one build index" : "load needs one scene name");
    std::vector<platform::LoadError> errors;
    bool ok = false;
    if (byIndex) {
        std::int64_t index = 0;
        if (!ParseInteger(name, 0, std::numeric_limits<std::int32_t>::max(), index))
            return Fail("load-index: \"" + name + "\" is not a build index");
        ok = engine_->LoadSceneNow(static_cast<int>(index), &errors);
    } else {
        ok = engine_->LoadSceneNow(name, &errors);
    }
    if (!ok) {
        std::string what = std::string(byIndex ? "load-index " : "load ") + name + " failed";
        // A failed load may leave no errors to list, so the message still says something.
        if (errors.empty()) what += ": the scene could not be loaded";
        for (const auto& e : errors)
            what += "\n  " + e.message;
        return Fail(what);
    }
    // Spares EnsureScene its own load of build index 0, and from here on `ads simulated` is
    // refused.
    sceneReady_ = true;
    return true;
}

bool ScenarioRunner::CmdDt(std::string_view args) {
    std::string word;
    NextWord(args, word);
    double v = 0.0;
    // 0 is allowed: frames then run without time passing, though `until` refuses to start from it.
    // The value holds for later lines until the next `dt`.
    if (!ParseDouble(word, v) || v < 0.0 || !Trim(args).empty())
        return Fail("dt needs one frame time in seconds, 0 or more, got \"" + word + "\"");
    dt_ = v;
    return true;
}

bool ScenarioRunner::CmdFrames(std::string_view args) {
    std::string word;
    NextWord(args, word);
    std::int64_t n = 0;
    if (!ParseInteger(word, 0, std::numeric_limits<std::int32_t>::max(), n) || !Trim(args).empty())
        return Fail("frames needs one count of 0 or more, got \"" + word + "\"");
    return RunFrames(static_cast<std::size_t>(n));
}

bool ScenarioRunner::CmdUntil(std::string_view args) {
    std::string word;
    NextWord(args, word);
    double t = 0.0;
    // `until 5` after `until 3` runs two more seconds of level time, not five.
    if (!ParseDouble(word, t) || t < 0.0 || !Trim(args).empty())
        return Fail("until needs one level time in seconds, got \"" + word + "\"");
    return RunUntil(t);
}

bool ScenarioRunner::CmdSwipe(std::string_view args) {
    std::string dir;
    NextWord(args, dir);
    if ((dir != "up" && dir != "down") || !Trim(args).empty())
        return Fail("swipe needs up or down");
    // With y up, a swipe up ends at 360 + 40 = 400 and one down at 320.
    const float endY = kScreenCentreY + (dir == "up" ? kSwipeDistance : -kSwipeDistance);
    if (!EnsureScene()) return false;
    // The character's swipe, as a key makes it: no button under the centre hears it.
    engine_->SetTouches({{platform::TouchPhase::Began, {kScreenCentreX, kScreenCentreY}, true}});
    // Began and Ended need a frame each: SetTouches hands over one frame's touches, and the swipe
    // is read from the move between the two.
    if (!Step(dt_)) return false;
    engine_->SetTouches({{platform::TouchPhase::Ended, {kScreenCentreX, endY}, true}});
    return Step(dt_);
}

bool ScenarioRunner::CmdTouch(std::string_view args) {
    std::string phaseName, xs, ys;
    NextWord(args, phaseName);
    NextWord(args, xs);
    NextWord(args, ys);
    platform::TouchPhase phase{};
    double x = 0.0, y = 0.0;
    // Held as a double so that the comparison with x and y is exact and the casts to float below
    // stay in range.
    const double kMax = std::numeric_limits<float>::max();
    if (!platform::ParseTouchPhase(phaseName, phase) || !ParseDouble(xs, x) ||
        !ParseDouble(ys, y) || std::fabs(x) > kMax || std::fabs(y) > kMax || !Trim(args).empty())
        return Fail("touch needs: touch began|moved|stationary|ended|canceled X Y");
    if (!EnsureScene()) return false;
    // One touch for one frame, so a drag takes several lines: began, some moved, then ended.
    engine_->SetTouches({{phase, {static_cast<float>(x), static_cast<float>(y)}}});
    return Step(dt_);
}

bool ScenarioRunner::CmdClick(std::string_view args) {
    std::string path;
    NextWord(args, path);
    if (path.empty() || !Trim(args).empty()) return Fail("click needs one object path");
    if (!EnsureScene()) return false;
    // Looked up after EnsureScene, since before it there may be no scene to search. The click
    // names its object directly and skips the hit test that `press` goes through.
    platform::GameObject* object = engine_->FindByPath(path);
    if (object == nullptr) return Fail("click: no object at path \"" + path + "\"");
    if (object->GetComponent<platform::Button>() == nullptr)
        return Fail("click: " + path + " has no Button");
    engine_->QueueClick(object->ref());
    return Step(dt_);
}

bool ScenarioRunner::CmdCall(std::string_view args) {
    std::string path, call;
    NextWord(args, path);
    NextWord(args, call);
    std::string typeName, opName;
    // Checks the form Component.Operation and gives the component's name for the messages; whether
    // the registry knows the two is settled by ResolveCall.
    if (path.empty() || !platform::SplitCall(call, typeName, opName))
        return Fail("call needs: call PATH Component.Operation [argument]");
    if (!EnsureScene()) return false;
    const platform::TypeInfo* type = nullptr;
    const platform::OpInfo* op = nullptr;
    std::string error;
    if (!platform::ResolveCall(engine_->registry(), call, type, op, error))
        return Fail("call: " + error);
    platform::GameObject* object = engine_->FindByPath(path);
    if (object == nullptr) return Fail("call: no object at path \"" + path + "\"");
    platform::Component* component = object->GetComponent(*type);
    if (component == nullptr) return Fail("call: " + path + " has no " + typeName);

    platform::OpArg arg;
    const std::string_view rest = Trim(args);
    // `3` is passed as a number, `"3"` as a string, and bare text such as Death Screen as one
    // string with its blank. With nothing written, the argument stays as OpArg's default.
    if (!rest.empty()) {
        double number = 0.0;
        if (rest.front() == '"') {
            ordered_json parsed = ordered_json::parse(rest, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_string())
                return Fail("call: bad quoted argument " + std::string(rest));
            arg = platform::OpArg::String(parsed.get<std::string>());
        } else if (ParseDouble(rest, number)) {
            arg = platform::OpArg::Number(number);
        } else {
            arg = platform::OpArg::String(std::string(rest));
        }
    }
    // Runs at once, between frames, so a following `expect` sees its direct effect; what the game
    // does in response needs a `frames` line.
    op->call(*component, arg);
    return true;
}

bool ScenarioRunner::CmdAd(std::string_view args) {
    using platform::AdEventType;
    using platform::AdKind;
    std::string kindName, eventName;
    NextWord(args, kindName);
    NextWord(args, eventName);
    const std::string message(Trim(args));

    // The script's own events and the simulated ads would both be answering for the same ad, so
    // one shuts out the other.
    if (simulatedAds_)
        return Fail("ad: the simulated ads answer by themselves (the script said `ads simulated`)");
    AdKind kind{};
    if (!platform::ParseAdKind(kindName, kind))
        return Fail("ad needs a kind: banner, interstitial or rewarded; got \"" + kindName + "\"");

    AdEventType type{};
    if (!platform::ParseAdEvent(eventName, type))
        return Fail("ad needs an event: loaded, failed MSG, opening, closed, leaving, "
                    "failed-show MSG or reward; got \"" +
                    eventName + "\"");
    // These two events may carry a message but need none; with the others, extra text is an error
    // rather than being dropped.
    const bool takesMessage =
        type == AdEventType::FailedToLoad || type == AdEventType::FailedToShow;
    if (!takesMessage && !message.empty())
        return Fail("ad " + kindName + " " + eventName + " takes no message");

    platform::Ads& ads = engine_->ads();
    const platform::AdHandle ad = ads.Newest(kind);
    // Events go to the newest ad of the kind, and 0 stands for none. If the newest was destroyed,
    // an older one is not tried.
    if (ad == 0) return Fail("ad: no " + kindName + " ad exists");
    if (ads.IsDestroyed(ad)) return Fail("ad: the newest " + kindName + " ad was destroyed");
    ads.Post(ad, type, message);
    return true;
}

// The ads a window and the page show, in place of the script's own `ad` events: the same
// back end, timed on the script's frames (so a run of the script is the same every time),
// drawn by `draw` and closed by a press on their close button.
bool ScenarioRunner::CmdAds(std::string_view args) {
    std::string word;
    NextWord(args, word);
    if (word != "simulated" || !Trim(args).empty())
        return Fail("ads takes one word: simulated; got \"" + word + "\"");
    platform::Engine& engine = *engine_;
    // A window's script has the window's own simulated ads already.
    if (engine.ui().adOverlay() != nullptr) return true;
    // Ads a scene made before would be unknown to the new back end.
    if (sceneReady_) return Fail("ads simulated goes before the first scene is loaded");
    platform::SimulatedAds::Timing timing;
    timing.autoClose = false; // closed by its close button, as in the window and the page
    // Asks the engine for its reachability when the ads need it rather than copying it now, so a
    // later `network none` counts for them too.
    auto ads = std::make_unique<platform::SimulatedAds>(
        [&engine] { return engine.network().reachability(); }, timing);
    // Taken before the move, which leaves `ads` empty. The back end then belongs to the engine's
    // ads, and the UI borrows it as its overlay.
    platform::SimulatedAds* shown = ads.get();
    engine.ads().SetBackend(std::move(ads));
    engine.ui().SetAdOverlay(shown);
    simulatedAds_ = true;
    return true;
}

bool ScenarioRunner::CmdNetwork(std::string_view args) {
    std::string word;
    NextWord(args, word);
    platform::Reachability r{};
    if (word == "none")
        r = platform::Reachability::None;
    else if (word == "carrier")
        r = platform::Reachability::Carrier;
    else if (word == "lan")
        r = platform::Reachability::LocalNetwork;
    else
        return Fail("network needs none, carrier or lan; got \"" + word + "\"");
    if (!Trim(args).empty()) return Fail("network takes one word");
    // Set after the whole line has been checked, so a refused line leaves the earlier state in
    // place.
    engine_->network().SetOverride(r);
    return true;
}

bool ScenarioRunner::CmdDump(std::string_view args) {
    std::string target;
    NextWord(args, target);
    if (target.empty() || !Trim(args).empty()) return Fail("dump needs a file name or -");
    // Takes the engine as it stands: unlike the commands that run frames, this one neither steps
    // nor loads the first scene.
    const std::string text = SnapshotText(BuildSnapshot(*engine_));
    if (target == "-") {
        *out_ << text;
        out_->flush();
        return true;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (!file) return Fail("dump: cannot write \"" + target + "\"");
    return true;
}

bool ScenarioRunner::CmdExpect(std::string_view args) {
    std::string path, opText;
    NextWord(args, path);
    NextWord(args, opText);
    // The value is the rest of the line, so it may hold blanks, as in a JSON array or an unquoted
    // name.
    const std::string_view valueText = Trim(args);
    Op op{};
    if (path.empty() || !ParseOp(opText, op) || valueText.empty())
        return Fail("expect needs: expect PATH ==|!=|<|<=|>|>= VALUE");
    std::string error;
    // The snapshot is built anew for each `expect`, so changes made by the line before are seen
    // without a frame in between.
    if (!Expect(BuildSnapshot(*engine_), path, op, ParseExpected(valueText), error))
        return Fail("expect " + path + " " + opText + " " + std::string(valueText) + ": " + error);
    return true;
}

} // namespace headless
