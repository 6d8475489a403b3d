#pragma once
// The browser's host services: reachability from navigator.onLine, addresses opened in a
// new tab, and warnings on the console.

#include "platform/core/Network.h"

#include <string>

namespace platform {

// Reachability as the browser reports it: navigator.onLine, kept up to date by the
// online and offline events (the browser's own answer; it cannot tell carrier from LAN).
Network::Probe MakeBrowserNetworkProbe();

// Opens `url` in a new tab without giving it a handle on this page (noopener). Only
// http, https and mailto addresses are opened; false for others and for a blocked popup.
bool OpenInNewTab(const std::string& url);

// Writes one warning to the browser's console.
void ConsoleWarning(const std::string& line);

} // namespace platform
