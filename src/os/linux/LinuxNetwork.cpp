/*
 * Works out reachability by collecting the interfaces that hold a default route from two kernel
 * route tables, then checking the state and type of each under the sysfs folder. The probe keeps
 * its last answer with the time of that read and decides from the clock whether to read again. The
 * callable made at the end holds the probe by shared pointer, so its copies share one cache.
 */
#include "os/linux/LinuxNetwork.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace platform {

namespace {

constexpr unsigned long kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned long kRouteReject = 0x0200; // RTF_REJECT
constexpr int kLinkRawIp = 519;                // ARPHRD_RAWIP: cellular modems

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool ParseHex(const std::string& text, unsigned long& out) {
    // Sixteen hex digits fill a 64-bit value, so longer text is refused. The end check refuses
    // leftovers: "1f" gives 31, while "1g" fails.
    if (text.empty() || text.size() > 16) return false;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 16);
    return end == text.c_str() + text.size();
}

// Interfaces with a usable default route, from the IPv4 table:
// "Iface Destination Gateway Flags RefCnt Use Metric Mask ..." (hex fields).
void DefaultRoutesV4(const std::filesystem::path& file, std::set<std::string>& out) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask))
            continue;
        unsigned long d = 1, f = 0, m = 1;
        if (!ParseHex(dest, d) || !ParseHex(flags, f) || !ParseHex(mask, m)) continue;
        // A zero destination with a zero mask matches every address. Flags 0003 pass, since the up
        // bit is set and the reject bit is not; flags 0201 have both and fail.
        if (d == 0 && m == 0 && (f & kRouteUp) != 0 && (f & kRouteReject) == 0) out.insert(iface);
    }
}

// The IPv6 table: "dest prefix src srcprefix nexthop metric refcnt use flags iface".
void DefaultRoutesV6(const std::filesystem::path& file, std::set<std::string>& out) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dest, prefix, src, srcPrefix, nextHop, metric, refcnt, use, flags, iface;
        if (!(fields >> dest >> prefix >> src >> srcPrefix >> nextHop >> metric >> refcnt >> use >>
              flags >> iface))
            continue;
        unsigned long f = 0, p = 1;
        if (!ParseHex(flags, f) || !ParseHex(prefix, p)) continue;
        // The destination is compared as text because its 32 digits are more than ParseHex
        // accepts.
        if (dest.find_first_not_of('0') == std::string::npos && p == 0 && (f & kRouteUp) != 0 &&
            (f & kRouteReject) == 0)
            out.insert(iface);
    }
}

bool InterfaceUp(const std::filesystem::path& dir) {
    // Point-to-point links (tunnels, modems) often report "unknown" while they work.
    const std::string state = ReadFirstLine(dir / "operstate");
    return state == "up" || state == "unknown";
}

bool IsMobileBroadband(const std::filesystem::path& dir) {
    std::ifstream uevent(dir / "uevent");
    std::string line;
    while (std::getline(uevent, line))
        if (line == "DEVTYPE=wwan") return true;
    // Without the wwan tag, the link type can still mark the interface as mobile.
    const std::string type = ReadFirstLine(dir / "type");
    return type == std::to_string(kLinkRawIp);
}

} // namespace

LinuxNetworkProbe::LinuxNetworkProbe() : LinuxNetworkProbe(Paths{}) {}

// An empty clock, which is the default argument, falls back to the steady clock.
LinuxNetworkProbe::LinuxNetworkProbe(Paths paths, Clock clock)
    : paths_(std::move(paths)), clock_(clock ? std::move(clock) : Clock(SteadySeconds)) {}

Reachability LinuxNetworkProbe::operator()() {
    const double now = clock_();
    // After a read at 10.0, a call at 10.5 gets the cached answer and one at 11.0 reads again. A
    // clock that went backwards also forces a read, or the old answer would stay until the clock
    // caught up.
    if (!lastRead_ || now - *lastRead_ >= 1.0 || now < *lastRead_) {
        cached_ = ReadNow();
        lastRead_ = now;
    }
    return cached_;
}

Reachability LinuxNetworkProbe::ReadNow() const {
    ++reads_;
    std::set<std::string> routed;
    DefaultRoutesV4(paths_.ipv4Routes, routed);
    DefaultRoutesV6(paths_.ipv6Routes, routed);
    bool carrier = false;
    for (const auto& iface : routed) {
        // The name becomes part of a path below, so one that could lead out of the sysfs folder is
        // skipped. Loopback is skipped because it reaches only this machine.
        if (iface == "lo" || iface.find('/') != std::string::npos || iface == "." || iface == "..")
            continue;
        const auto dir = paths_.sysClassNet / iface;
        std::error_code ec;
        if (!std::filesystem::exists(dir, ec) || !InterfaceUp(dir)) continue;
        // A mobile interface is just noted while the loop goes on, so a later one of another kind
        // can still decide the answer.
        if (!IsMobileBroadband(dir)) return Reachability::LocalNetwork;
        carrier = true;
    }
    return carrier ? Reachability::Carrier : Reachability::None;
}

Network::Probe MakeLinuxNetworkProbe() {
    auto probe = std::make_shared<LinuxNetworkProbe>();
    return [probe] { return (*probe)(); };
}

} // namespace platform
