#pragma once
// The process's own environment variables, for the engine's Environment.

#include "platform/core/Environment.h"

namespace platform {

class ProcessEnvironment final : public Environment {
  public:
    std::optional<std::string> Get(const std::string& name) const override;
};

} // namespace platform
