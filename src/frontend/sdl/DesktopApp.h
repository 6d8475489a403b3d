#pragma once
// The desktop game: an SDL2 window that runs the engine one frame per presented frame,
// draws the shared draw list, plays the shared mixer and turns mouse, fingers, keys and
// pads into the engine's input.

#include "frontend/sdl/SdlCanvas.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace frontend {
class GameSession;
struct Replay;
} // namespace frontend
namespace platform {
class SimulatedAds;
}

namespace desktop {

struct DesktopOptions {
    RendererChoice renderer = RendererChoice::Auto;
    int windowWidth = 0; // 0: the size kept in desktop.json
    int windowHeight = 0;
    bool fullscreen = false;
    bool mute = false;
    std::int64_t frames = 0;      // quit after this many presented frames (0: play on)
    std::filesystem::path script; // a scenario script run in the window
    // A replay played in the window at the speed it was recorded, every frame drawn, and
    // checked as `--replay` checks it; input only takes screenshots and goes fullscreen.
    const frontend::Replay* replay = nullptr;
    std::filesystem::path settingsFolder; // desktop.json; empty keeps them in memory
    std::filesystem::path dataDir;        // the store's folder (screenshots fall back here)
    // The world boards' server: each finished run of a level is sent there in the
    // background (an outbox in the settings folder keeps what could not go yet).
    std::string boardsServer;
    // Runs on the window's thread before every frame (the world boards' exchange).
    std::function<void()> beforeFrame;
    // Scripts (`boards wait`): blocks until the boards client has sent and read all it was
    // given; false when the server did not answer in time.
    std::function<bool()> waitBoards;
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Parses "WxH" (each 1..16384); false on anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Runs the game in a window until it quits or the window closes; the exit status (0, or
// 1 when the window cannot be made, a script fails or a replay does not match).
int RunDesktop(frontend::GameSession& session, platform::SimulatedAds& ads,
               const DesktopOptions& options);

} // namespace desktop
