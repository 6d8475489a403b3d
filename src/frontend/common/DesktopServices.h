#pragma once

namespace platform {

class Engine;
class SimulatedAds;

// The services of a desktop run: reachability from this machine's interfaces and routes
// (an override such as --offline still wins), the simulated ads network over it, and
// external addresses opened with the desktop's opener (UrlOpener). The headless runner
// installs none of these: its ads answer only to scripts and its network is what the
// script says. Returns the ads back end, which the front end draws.
SimulatedAds& InstallDesktopServices(Engine& engine);

} // namespace platform
