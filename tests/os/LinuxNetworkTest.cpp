/*
 * Checks how reachability is worked out from the interface folder and the IPv4 and IPv6 route
 * tables that Linux shows as files. Each row of a table fills a FakeMachine with such files in a
 * scratch folder, and a LinuxNetworkProbe reads them through the paths it is given. A default
 * route on an interface in use decides the answer, and a local network is preferred to a carrier.
 * The rows ask with ReadNow; the call operator is tested apart, with an injected clock, because it
 * keeps its answer for a second.
 */
#include "os/linux/LinuxNetwork.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::LinuxNetworkProbe;
using platform::Reachability;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\t"
                                     "Mask\t\tMTU\tWindow\tIRTT\n";
// The destination is not zero and the mask 00FFFFFF covers 24 bits, so this route leads to one
// subnet and gives no way out.
constexpr const char* kLocalNoDefault =
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// The destination is all zero with length 00, as in a default route, but the entry sits on lo and
// its flags 00200200 contain the reject bit 0200, so it must not count.
constexpr const char* kLoopbackV6Reject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// A zero destination with a zero mask is the IPv4 default route. Flags are hexadecimal: 0003 is up
// (1) plus gateway (2), so passing 0002 gives a route that is not up.
std::string DefaultV4(const std::string& iface, const std::string& flags = "0003") {
    return iface + "\t00000000\t010200C0\t" + flags + "\t0\t0\t0\t00000000\t0\t0\t0\n";
}

std::string DefaultV6(const std::string& iface) {
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 " +
           iface + "\n";
}

// A made-up /sys/class/net and /proc/net for one case.
class FakeMachine {
  public:
    explicit FakeMachine(const std::string& name)
        : root_(fs::path(FIVELANES_TEST_SCRATCH) / ("net-" + std::to_string(::getpid()) + name)) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "sys");
        Routes("", "");
    }
    ~FakeMachine() { fs::remove_all(root_); }

    // The type is the hardware type in decimal, 1 for Ethernet. An empty devtype leaves the
    // DEVTYPE line out of uevent.
    void Interface(const std::string& name, const std::string& operstate, int type = 1,
                   const std::string& devtype = "") {
        const fs::path dir = root_ / "sys" / name;
        fs::create_directories(dir);
        std::ofstream(dir / "operstate") << operstate << "\n";
        std::ofstream(dir / "type") << type << "\n";
        std::ofstream(dir / "uevent") << (devtype.empty() ? "" : "DEVTYPE=" + devtype + "\n")
                                      << "INTERFACE=" << name << "\nIFINDEX=2\n";
    }
    void Routes(const std::string& v4, const std::string& v6) {
        std::ofstream(root_ / "route") << kRouteHeader << v4;
        std::ofstream(root_ / "ipv6_route") << v6;
    }
    LinuxNetworkProbe::Paths paths() const {
        return {root_ / "sys", root_ / "route", root_ / "ipv6_route"};
    }

  private:
    fs::path root_;
};

struct Case {
    const char* name;
    void (*setUp)(FakeMachine&);
    Reachability expected;
};

const Case kCases[] = {
    {"NothingRouted",
     [](FakeMachine& m) {
         m.Interface("eth0", "up");
         m.Routes(kLocalNoDefault, kLoopbackV6Reject);
     },
     Reachability::None},
    {"WiredDefaultRoute",
     [](FakeMachine& m) {
         m.Interface("eth0", "up");
         m.Routes(DefaultV4("eth0") + kLocalNoDefault, "");
     },
     Reachability::LocalNetwork},
    {"DefaultRouteOnADownInterface",
     [](FakeMachine& m) {
         m.Interface("eth0", "down");
         m.Routes(DefaultV4("eth0"), "");
     },
     Reachability::None},
    {"DefaultRouteThatIsNotUp",
     [](FakeMachine& m) {
         m.Interface("eth0", "up");
         m.Routes(DefaultV4("eth0", "0002"), "");
     },
     Reachability::None},
    {"DefaultRouteOnAVanishedInterface", [](FakeMachine& m) { m.Routes(DefaultV4("eth9"), ""); },
     Reachability::None},
    {"MobileBroadbandOnly",
     [](FakeMachine& m) {
         m.Interface("wwan0", "unknown", 65534, "wwan");
         m.Routes(DefaultV4("wwan0"), "");
     },
     Reachability::Carrier},
    {"RawIpModem",
     [](FakeMachine& m) {
         // There is no DEVTYPE here, so a carrier has to be recognised from the type or the name,
         // and the route comes from the IPv6 table alone.
         m.Interface("rmnet_data0", "up", 519);
         m.Routes("", DefaultV6("rmnet_data0"));
     },
     Reachability::Carrier},
    {"LocalNetworkWinsOverCarrier",
     [](FakeMachine& m) {
         m.Interface("wwan0", "up", 1, "wwan");
         m.Interface("wlan0", "up", 1, "wlan");
         // The carrier's route stands first, so a probe that stopped at the first usable route
         // would give the wrong answer.
         m.Routes(DefaultV4("wwan0") + DefaultV4("wlan0"), "");
     },
     Reachability::LocalNetwork},
    {"Ipv6OnlyNetwork",
     [](FakeMachine& m) {
         m.Interface("eth0", "up");
         m.Interface("lo", "unknown", 772);
         m.Routes("", DefaultV6("eth0") + kLoopbackV6Reject);
     },
     Reachability::LocalNetwork},
    {"GarbledTables",
     [](FakeMachine& m) {
         m.Interface("eth0", "up");
         m.Routes("eth0 zz 00 0003\n\n\t\t\n", "not a route\n");
     },
     Reachability::None},
};

TEST(LinuxNetworkProbe, ReadsReachabilityFromInterfacesAndRoutes) {
    for (const Case& c : kCases) {
        FakeMachine machine(c.name);
        c.setUp(machine);
        EXPECT_EQ(LinuxNetworkProbe(machine.paths()).ReadNow(), c.expected) << c.name;
    }
}

TEST(LinuxNetworkProbe, MissingFilesReadAsUnreachable) {
    LinuxNetworkProbe probe({"/nonexistent/sys", "/nonexistent/route", "/nonexistent/route6"});
    EXPECT_EQ(probe.ReadNow(), Reachability::None);
}

TEST(LinuxNetworkProbe, AsksTheSystemAtMostOnceASecond) {
    FakeMachine machine("Cache");
    machine.Interface("eth0", "up");
    machine.Routes(DefaultV4("eth0"), "");
    double now = 100.0;
    LinuxNetworkProbe probe(machine.paths(), [&now] { return now; });

    EXPECT_EQ(probe(), Reachability::LocalNetwork);
    machine.Routes("", ""); // the cable is pulled
    // 59 steps of 1/60 s bring the clock to about 100.98, still less than a second after the read
    // at 100, so the old answer must stand. At 101.0 the second is full and the tables are read
    // again.
    for (int i = 0; i < 59; ++i) {
        now += 1.0 / 60.0;
        EXPECT_EQ(probe(), Reachability::LocalNetwork);
    }
    EXPECT_EQ(probe.reads(), 1);
    now = 101.0;
    EXPECT_EQ(probe(), Reachability::None);
    EXPECT_EQ(probe.reads(), 2);
}

TEST(LinuxNetworkProbe, ThisMachineAnswersWithoutFailing) {
    const auto probe = platform::MakeLinuxNetworkProbe();
    const Reachability r = probe();
    // The answer depends on the machine that runs the test, so the three values are equally
    // acceptable.
    EXPECT_TRUE(r == Reachability::None || r == Reachability::Carrier ||
                r == Reachability::LocalNetwork);
}

} // namespace
