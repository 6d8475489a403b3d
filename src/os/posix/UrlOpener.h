#pragma once
// The desktop's way to open an external address: its opener program (xdg-open).

#include "platform/core/AddressOpener.h"

#include <string>
#include <vector>

namespace platform {

// Opens an external address with the desktop's opener program, which is started with
// the address as its one argument, never through a shell: the address is scene data and
// may hold anything. `FIVELANES_URL_OPENER` names another program (a test's fake, or a
// desktop without xdg-open). Finished openers are reaped without blocking.
class Environment;

class UrlOpener final : public AddressOpener {
  public:
    static constexpr const char* kProgramEnv = "FIVELANES_URL_OPENER";
    static constexpr const char* kDefaultProgram = "xdg-open";

    explicit UrlOpener(std::string program = kDefaultProgram);
    ~UrlOpener() override;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // The program named by the environment, else xdg-open.
    static std::string ProgramFromEnvironment(const Environment& env);

    // Starts the opener; false (and `error`) when it could not be started. Only http,
    // https and mailto addresses are opened, as on the page; one that would read as an
    // option of the opener ("-...") is refused too.
    bool Open(const std::string& url, std::string& error) override;
    // Collects openers that have exited; `wait` blocks until all have (tests).
    void Reap(bool wait = false);
    const std::string& program() const { return program_; }
    std::size_t running() const { return children_.size(); }

  private:
    std::string program_;
    std::vector<int> children_; // process ids
};

} // namespace platform
