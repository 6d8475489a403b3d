#include "os/posix/ProcessEnvironment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> ProcessEnvironment::Get(const std::string& name) const {
    // The engine runs on one thread and nothing here sets variables, so getenv is safe.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

} // namespace platform
