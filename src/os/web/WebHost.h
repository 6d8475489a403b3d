#pragma once
// The browser's host services: reachability from navigator.onLine and the page's online
// and offline events, addresses opened in a new tab, and warnings on the console.

#include "platform/core/AddressOpener.h"
#include "platform/core/Network.h"
#include "platform/core/Warnings.h"

#include <string>

namespace platform {

// Reachability as the browser reports it: navigator.onLine at the start, then each online
// and offline event as it comes, so the next frame already sees it (the browser's own
// answer; it cannot tell carrier from LAN).
Network::Probe MakeBrowserNetworkProbe();

// Opens addresses in a new tab without giving it a handle on this page (noopener). Only
// http, https and mailto addresses are opened; others are refused.
class NewTabOpener final : public AddressOpener {
  public:
    bool Open(const std::string& url, std::string& error) override;
};

// Warnings to the browser's console (console.warn), the debug log to console.log.
class ConsoleWarnings final : public WarningSink {
  public:
    void Warn(const std::string& message) override;
    void Log(const std::string& line) override;
};

} // namespace platform
