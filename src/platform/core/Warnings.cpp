/*
 * Both kinds of message go straight to std::cerr, which by default flushes after each insertion.
 */
#include "platform/core/Warnings.h"

#include <iostream>

namespace platform {

void StderrWarnings::Warn(const std::string& message) {
    std::cerr << "fivelanes: " << message << '\n';
}

void StderrWarnings::Log(const std::string& line) {
    std::cerr << line << '\n';
}

} // namespace platform
