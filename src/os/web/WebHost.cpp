#include "os/web/WebHost.h"

#include <emscripten/emscripten.h>

namespace {

// JavaScript from here on: clang-format would split its operators.
// clang-format off
EM_JS(int, fl_online, (), {
    if (typeof navigator === "undefined" || navigator.onLine === undefined) return 1;
    return navigator.onLine ? 1 : 0;
});

// The page's online and offline events, handed to fivelanes_network_changed as they come.
EM_JS(void, fl_watch_online, (), {
    window.addEventListener("online", function () { _fivelanes_network_changed(1); });
    window.addEventListener("offline", function () { _fivelanes_network_changed(0); });
});

EM_JS(int, fl_open_tab, (const char* url), {
    var address = UTF8ToString(url);
    var scheme = "";
    try {
        scheme = new URL(address).protocol;
    } catch (e) {
        return 0;
    }
    if (scheme !== "http:" && scheme !== "https:" && scheme !== "mailto:") return 0;
    // With noopener, window.open returns null even when the tab opened.
    window.open(address, "_blank", "noopener,noreferrer");
    return 1;
});

EM_JS(void, fl_console_warn, (const char* line), { console.warn(UTF8ToString(line)); });

EM_JS(void, fl_console_log, (const char* line), { console.log(UTF8ToString(line)); });
// clang-format on

// What the browser last said: navigator.onLine at the start, then each event.
bool online = true;
bool watching = false;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fivelanes_network_changed(int isOnline) {
    online = isOnline != 0;
}

namespace platform {

Network::Probe MakeBrowserNetworkProbe() {
    if (!watching) {
        watching = true;
        online = fl_online() != 0;
        fl_watch_online();
    }
    return [] { return online ? Reachability::LocalNetwork : Reachability::None; };
}

bool NewTabOpener::Open(const std::string& url, std::string& error) {
    if (fl_open_tab(url.c_str()) != 0) return true;
    error = "only http, https and mailto addresses open in a tab";
    return false;
}

void ConsoleWarnings::Warn(const std::string& message) {
    fl_console_warn(("fivelanes: " + message).c_str());
}

void ConsoleWarnings::Log(const std::string& line) {
    fl_console_log(line.c_str());
}

} // namespace platform
