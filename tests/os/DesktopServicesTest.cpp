#include "os/linux/DesktopServices.h"
#include "os/posix/ProcessEnvironment.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Warnings : platform::WarningSink {
    std::vector<std::string> lines;
    void Warn(const std::string& message) override { lines.push_back(message); }
};

// The desktop wiring as the app's main installs it, with a fake opener program named by
// the environment instead of a browser.
TEST(DesktopServices, OpensAddressesWithTheOpenerAndSimulatesAdsOverTheNetwork) {
    const fs::path dir =
        fs::path(FIVELANES_TEST_SCRATCH) / ("desktop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path fake = dir / "opener";
    const fs::path out = dir / "out.txt";
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
    fs::permissions(fake, fs::perms::owner_all);
    // The opener's program comes from the process's environment, as main wires it.
    ::setenv("FIVELANES_URL_OPENER", fake.c_str(), 1);

    platform::Registry registry;
    {
        platform::Engine engine(registry);
        engine.SetLogSink([](const std::string&) {});
        engine.SetEnvironment(std::make_shared<platform::ProcessEnvironment>());
        auto warnings = std::make_shared<Warnings>();
        engine.SetWarnings(warnings);
        platform::SimulatedAds& sim = platform::InstallDesktopServices(engine);
        ::unsetenv("FIVELANES_URL_OPENER");
        EXPECT_EQ(&sim, dynamic_cast<platform::SimulatedAds*>(&engine.ads().backend()));

        const std::string url = "https://example.org/a b;echo x";
        engine.OpenUrl(url);
        // The opener runs on its own; wait for what it writes.
        const std::string expected = "1|" + url + "|";
        std::string written;
        for (int i = 0; i < 500 && written != expected; ++i) {
            ::usleep(10000);
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            written = text.str();
        }
        EXPECT_EQ(written, expected);
        EXPECT_TRUE(warnings->lines.empty());
        // An address the opener refuses is a warning of the engine's sink.
        engine.OpenUrl("-x");
        EXPECT_THAT(warnings->lines,
                    ::testing::ElementsAre("cannot open -x: refusing to open \"-x\""));

        // An override (--offline) wins over the machine's own answer.
        engine.network().SetOverride(platform::Reachability::None);
        std::vector<std::string> seen;
        auto& ads = engine.ads();
        const platform::AdHandle ad = ads.CreateBanner("unit");
        ads.On(ad, platform::AdEventType::FailedToLoad,
               [&seen](const platform::AdEvent& e) { seen.push_back(e.message); });
        ads.Load(ad);
        for (int i = 0; i < 200; ++i) {
            ads.Tick(1.0 / 60.0);
            ads.Deliver();
        }
        EXPECT_THAT(seen, ::testing::ElementsAre("Network is unreachable"));
    }
    fs::remove_all(dir);
}

} // namespace
