#pragma once
// The host's environment variables: the process's on a desktop, none in a browser.

#include <map>
#include <optional>
#include <string>

namespace platform {

class Environment {
  public:
    virtual ~Environment() = default;
    // The value of `name`; nullopt when it is not set (a set but empty variable is "").
    virtual std::optional<std::string> Get(const std::string& name) const = 0;
};

// Variables from a table: the engine's default (an empty one), tests, and hosts that have
// no process environment of their own.
class MapEnvironment final : public Environment {
  public:
    MapEnvironment() = default;
    explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
    std::optional<std::string> Get(const std::string& name) const override {
        const auto it = vars_.find(name);
        if (it == vars_.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::map<std::string, std::string> vars_;
};

} // namespace platform
