#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace headless {

// Runs scenario scripts against an engine: one command per line, `#` starts a comment.
// Commands that run frames use a fixed real frame time (`dt`, default 1/60 s); the
// others act between frames. The first command that fails stops the script, and
// error() reads "SCRIPT:LINE: what failed".
class ScenarioRunner {
  public:
    explicit ScenarioRunner(platform::Engine& engine);

    // `dump -` writes here (standard output unless changed).
    void SetOutput(std::ostream& out) { out_ = &out; }

    bool RunFile(const std::filesystem::path& script);
    // `name` stands for the script in error messages.
    bool RunText(std::string_view text, const std::string& name);

    const std::string& error() const { return error_; }
    double frameTime() const { return dt_; }

  private:
    bool RunLine(std::string_view line);
    bool Fail(const std::string& what);
    // Loads build index 0 unless a scene is already there (a script's `load` or an
    // earlier frame), so frames always run in a scene.
    bool EnsureScene();
    // One frame; fails when a scene load that the frame asked for failed.
    bool Step(double dt);
    bool RunFrames(std::size_t count);
    bool RunUntil(double target);

    bool CmdSeed(std::string_view args);
    bool CmdStore(std::string_view args);
    bool CmdLoad(std::string_view args, bool byIndex);
    bool CmdDt(std::string_view args);
    bool CmdFrames(std::string_view args);
    bool CmdUntil(std::string_view args);
    bool CmdSwipe(std::string_view args);
    bool CmdTouch(std::string_view args);
    bool CmdClick(std::string_view args);
    bool CmdCall(std::string_view args);
    bool CmdAd(std::string_view args);
    bool CmdNetwork(std::string_view args);
    bool CmdDump(std::string_view args);
    bool CmdExpect(std::string_view args);

    platform::Engine* engine_;
    std::ostream* out_;
    double dt_ = 1.0 / 60.0;
    bool sceneReady_ = false;
    std::string script_;
    std::size_t line_ = 0;
    std::string error_;
};

} // namespace headless
