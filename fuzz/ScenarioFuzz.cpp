// The scenario script reader and runner over any script, on the runner's own small test
// scenes (the game's scenes synthesise their music at load: far too slow per input).
#include "frontend/common/GameSession.h"
#include "frontend/headless/ScenarioRunner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Scripts that only run long (many frames), or write files, say nothing more about the
// reader: they are skipped.
bool WorthRunning(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        std::istringstream words(line);
        std::string command, arg;
        words >> command >> arg;
        if (command == "dump" && arg != "-") return false;
        if (command == "frames" || command == "until" || command == "dt") {
            char* rest = nullptr;
            const double v = std::strtod(arg.c_str(), &rest);
            const double most = command == "until" ? 5.0 : 300.0;
            if (command == "dt" ? !(v >= 0.001) : !(v <= most)) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || !WorthRunning(text)) return 0;
    frontend::BootOptions options;
    options.builtInAssets = FIVELANES_FUZZ_SCENES;
    // A fresh game for each input, its store in memory.
    frontend::GameSession session(options);
    session.engine().SetLogSink([](const std::string&) {});
    headless::ScenarioRunner runner(session.engine());
    std::ostringstream out;
    runner.SetOutput(out);
    runner.RunText(text, "fuzz");
    return 0;
}
