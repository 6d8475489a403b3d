/*
 * Gives the engine a Linux network probe, a simulated ads back end that asks the engine for
 * reachability, and a URL opener that reports failure on standard error.
 */
#include "frontend/common/DesktopServices.h"

#include "os/linux/LinuxNetwork.h"
#include "os/posix/UrlOpener.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace platform {

SimulatedAds& InstallDesktopServices(Engine& engine, const SimulatedAds::Timing& timing) {
    engine.network().SetProbe(MakeLinuxNetworkProbe());

    auto ads = std::make_unique<SimulatedAds>(
        [&engine] { return engine.network().reachability(); }, timing);
    // Taken before the move, which hands ownership to the engine; the returned reference does not
    // keep the back end alive.
    SimulatedAds& backend = *ads;
    engine.ads().SetBackend(std::move(ads));

    auto opener = std::make_shared<UrlOpener>(
        UrlOpener::ProgramFromEnvironment([](const char* name) { return std::getenv(name); }));
    engine.SetUrlOpener([opener](const std::string& url) {
        std::string error;
        if (!opener->Open(url, &error))
            std::cerr << "warning: cannot open " << url << ": " << error << '\n';
    });
    return backend;
}

} // namespace platform
