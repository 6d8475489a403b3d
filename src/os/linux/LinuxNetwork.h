#pragma once
// Network reachability on Linux, read from the kernel's interfaces and routes.

#include "platform/core/Network.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Network reachability on Linux, from the kernel's own view: an interface that is up and
// carries a default route (IPv4 /proc/net/route, IPv6 /proc/net/ipv6_route) makes the
// network reachable. A mobile broadband interface (the kernel tags it DEVTYPE=wwan, or a
// raw-IP link) counts as the carrier's network; any other as a local network, which wins
// when both are there. The answer is cached and the files read at most once a second,
// since the game asks every frame.
class LinuxNetworkProbe {
  public:
    struct Paths {
        std::filesystem::path sysClassNet = "/sys/class/net";
        std::filesystem::path ipv4Routes = "/proc/net/route";
        std::filesystem::path ipv6Routes = "/proc/net/ipv6_route";
    };
    // Monotonic seconds.
    using Clock = std::function<double()>;

    LinuxNetworkProbe();
    explicit LinuxNetworkProbe(Paths paths, Clock clock = {});

    // The cached answer, refreshed when a second has passed since the last read.
    Reachability operator()();
    // Reads the files now, bypassing the cache.
    Reachability ReadNow() const;
    int reads() const { return reads_; }

  private:
    Paths paths_;
    Clock clock_;
    std::optional<double> lastRead_;
    Reachability cached_ = Reachability::None;
    mutable int reads_ = 0;
};

// A probe for Network::SetProbe that reads this machine's files.
Network::Probe MakeLinuxNetworkProbe();

} // namespace platform
