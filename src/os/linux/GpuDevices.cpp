/*
 * Detects graphics devices by the names of their nodes, without opening one.
 */
#include "os/linux/GpuDevices.h"

#include <string>
#include <system_error>

namespace platform {

namespace {

bool AnyStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    // A missing or unreadable folder sets ec instead of throwing, which ends the loop, so the
    // answer is false.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace

bool HasGpuDevice(const std::filesystem::path& dev) {
    std::error_code ec;
    if (std::filesystem::exists(dev / "dxg", ec)) return true;
    return AnyStartingWith(dev / "dri", "card") || AnyStartingWith(dev / "dri", "renderD") ||
           AnyStartingWith(dev, "nvidia");
}

} // namespace platform
