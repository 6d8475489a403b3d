#pragma once
// Where the engine's warnings and debug log go: stderr, or the host's console.

#include <string>

namespace platform {

class WarningSink {
  public:
    virtual ~WarningSink() = default;
    // One warning ("file: what is wrong"), without a prefix or a newline.
    virtual void Warn(const std::string& message) = 0;
    // One line of the debug log, exactly as given; a warning unless the sink tells them
    // apart.
    virtual void Log(const std::string& line) { Warn(line); }
};

// The default: "fivelanes: MESSAGE" lines on standard error, log lines as they are.
class StderrWarnings final : public WarningSink {
  public:
    void Warn(const std::string& message) override;
    void Log(const std::string& line) override;
};

} // namespace platform
