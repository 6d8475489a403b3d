#pragma once
// The desktop's host services, wired into the engine: network, ads, opener.

#include "platform/ads/SimulatedAds.h"

namespace platform {

class Engine;

// The services of a desktop run: reachability from this machine's interfaces and routes
// (an override such as --offline still wins), the simulated ads network over it, and
// external addresses opened with the desktop's opener (UrlOpener, its program named by the
// engine's environment). The headless runner installs none of these: its ads answer only
// to scripts and its network is what the script says. Returns the ads back end, which the
// front end draws.
// `timing` is the simulated ads' (a window that draws a close button turns autoClose off).
SimulatedAds& InstallDesktopServices(Engine& engine,
                                     const SimulatedAds::Timing& timing = SimulatedAds::Timing());

} // namespace platform
