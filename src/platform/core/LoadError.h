#pragma once
// One problem found while reading a scene, template or asset file.

#include <string>

namespace platform {

struct LoadError {
    std::string message; // "file: object: field: what is wrong"
};

} // namespace platform
