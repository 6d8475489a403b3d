/*
 * Connects a network probe, simulated ads and an address opener to an engine.
 */
#include "os/linux/DesktopServices.h"

#include "os/linux/LinuxNetwork.h"
#include "os/posix/ProcessEnvironment.h"
#include "os/posix/UrlOpener.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"

#include <memory>

namespace platform {

SimulatedAds& InstallDesktopServices(Engine& engine, const SimulatedAds::Timing& timing) {
    engine.network().SetProbe(MakeLinuxNetworkProbe());

    // The lambda keeps a reference to the engine, so the engine must outlive it.
    auto ads = std::make_unique<SimulatedAds>([&engine] { return engine.network().reachability(); },
                                              timing);
    // Taken before the move, which leaves `ads` null while the object itself stays in place.
    SimulatedAds& backend = *ads;
    engine.ads().SetBackend(std::move(ads));

    engine.SetAddressOpener(
        std::make_shared<UrlOpener>(UrlOpener::ProgramFromEnvironment(engine.environment())));
    return backend;
}

} // namespace platform
