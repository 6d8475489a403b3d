#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
}

namespace headless {

// Takes the next word of a command's arguments off `rest`: up to a blank outside quotes
// and brackets, without its surrounding quotes ("Canvas/Death Screen"). False when
// nothing is left.
bool NextWord(std::string_view& rest, std::string& word);

// Runs scenario scripts against an engine: one command per line, `#` starts a comment.
// Commands that run frames use a fixed real frame time (`dt`, default 1/60 s); the
// others act between frames. The first command that fails stops the script, and
// error() reads "SCRIPT:LINE: what failed".
class ScenarioRunner {
  public:
    // A command a front end adds: gets the text after the command's name as written
    // (trimmed; NextWord splits it), returns false
    // with `error` set when it fails (the runner adds the script and line).
    using Command = std::function<bool(std::string_view args, std::string& error)>;
    // Runs after every frame the runner steps, once the frame is done: a windowed runner
    // draws it. Returning false with `error` set stops the script there.
    using FrameHook = std::function<bool(std::string& error)>;

    explicit ScenarioRunner(platform::Engine& engine);

    // Adds a command under `name`; false when a command of that name exists already
    // (built-in commands cannot be replaced).
    bool AddCommand(const std::string& name, Command command);
    // Hooks run in the order they were added.
    void AddFrameHook(FrameHook hook) { frameHooks_.push_back(std::move(hook)); }

    // For added commands: runs `count` frames (in build index 0 unless a scene is there),
    // with the frame hooks, as `frames` does.
    bool RunFrames(std::size_t count);
    platform::Engine& engine() { return *engine_; }

    // `dump -` writes here (standard output unless changed).
    void SetOutput(std::ostream& out) { out_ = &out; }
    std::ostream& output() const { return *out_; }

    bool RunFile(const std::filesystem::path& script);
    // `name` stands for the script in error messages.
    bool RunText(std::string_view text, const std::string& name);

    const std::string& error() const { return error_; }
    double frameTime() const { return dt_; }

  private:
    using BuiltIn = bool (ScenarioRunner::*)(std::string_view);
    static BuiltIn FindBuiltIn(std::string_view name);

    bool RunLine(std::string_view line);
    bool Fail(const std::string& what);
    // Loads build index 0 unless a scene is already there (a script's `load` or an
    // earlier frame), so frames always run in a scene.
    bool EnsureScene();
    // One frame; fails when a scene load that the frame asked for failed.
    bool Step(double dt);
    bool RunUntil(double target);

    bool CmdSeed(std::string_view args);
    bool CmdStore(std::string_view args);
    bool CmdLoad(std::string_view args, bool byIndex);
    bool CmdLoadName(std::string_view args);
    bool CmdLoadIndex(std::string_view args);
    bool CmdDt(std::string_view args);
    bool CmdFrames(std::string_view args);
    bool CmdUntil(std::string_view args);
    bool CmdSwipe(std::string_view args);
    bool CmdTouch(std::string_view args);
    bool CmdClick(std::string_view args);
    bool CmdCall(std::string_view args);
    bool CmdAd(std::string_view args);
    bool CmdAds(std::string_view args);
    bool CmdNetwork(std::string_view args);
    bool CmdDump(std::string_view args);
    bool CmdExpect(std::string_view args);

    platform::Engine* engine_;
    std::ostream* out_;
    double dt_ = 1.0 / 60.0;
    bool sceneReady_ = false;
    bool simulatedAds_ = false; // `ads simulated` installed the window's ads
    std::string script_;
    std::size_t line_ = 0;
    std::string error_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<FrameHook> frameHooks_;
};

} // namespace headless
