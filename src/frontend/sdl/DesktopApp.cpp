#include "frontend/sdl/DesktopApp.h"

#include "frontend/common/FrameClock.h"
#include "frontend/common/FrameLoop.h"
#include "frontend/common/FrontendInput.h"
#include "frontend/common/InputRouting.h"
#include "frontend/common/LateSongs.h"
#include "frontend/common/OptionsScreen.h"
#include "frontend/common/Replay.h"
#include "frontend/common/ReplayFiles.h"
#include "frontend/headless/InputCommands.h"

#include "frontend/boards/BoardsClient.h"
#include "frontend/boards/WorldBoardsLink.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/Snapshot.h"
#include "frontend/headless/BoardsCommands.h"
#include "frontend/headless/DrawCommands.h"
#include "frontend/headless/ScenarioRunner.h"
#include "frontend/sdl/DesktopSettings.h"
#include "frontend/sdl/Icon.h"
#include "frontend/sdl/SdlAudio.h"
#include "os/posix/AtomicFile.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiInput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <thread>

namespace desktop {

namespace fs = std::filesystem;

namespace {

void Warn(const std::string& line) {
    std::cerr << "fivelanes: warning: " << line << '\n';
}

// $XDG_PICTURES_DIR, else the Pictures folder that xdg-user-dirs names, else empty.
fs::path PicturesFolder() {
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env != nullptr && env[0] == '/')
        return env;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    fs::path dirs = fs::path(home) / ".config" / "user-dirs.dirs";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        dirs = fs::path(config) / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = std::string(home) + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

// To the millisecond: two screenshots in one second keep both.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H-%M-%S", &tm);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03d", static_cast<int>(ms));
    return buffer;
}

// A name of the folder that no file has yet: the time, and a count after it when the
// clock has not moved on since the last one.
fs::path FreshScreenshotName(const fs::path& folder) {
    const std::string stem = "fivelanes-" + TimeStamp();
    std::error_code ec;
    fs::path file = folder / (stem + ".png");
    for (int n = 2; fs::exists(file, ec) && n < 1000; ++n)
        file = folder / (stem + "-" + std::to_string(n) + ".png");
    return file;
}

// Set by SIGUSR1 when FIVELANES_DEBUG_DUMP names a file: the end of the next frame
// writes the snapshot there (tests read the windowed game's state so).
volatile std::sig_atomic_t gDumpRequested = 0;
extern "C" void OnDumpSignal(int) {
    gDumpRequested = 1;
}

class Desktop final : frontend::InputSource,
                      frontend::Canvas,
                      frontend::AudioDevice,
                      frontend::InputHost {
  public:
    Desktop(frontend::GameSession& session, platform::SimulatedAds& ads,
            const DesktopOptions& options)
        : session_(session), engine_(session.engine()), ads_(ads), options_(options) {}
    ~Desktop();

    int Run();

  private:
    // The shared frame's parts: the window's events, its renderer, SDL's audio thread.
    bool Poll() override {
        RefreshSprites();
        return PumpEvents(false);
    }
    void Present(const platform::DrawList& list, const std::vector<platform::ExpandedQuad>& quads,
                 const platform::SpriteBank& sprites) override;
    void Lock() override { audio_->Lock(); }
    void Unlock() override { audio_->Unlock(); }
    // What the shared routing leaves to the window: its full screen, its screenshots and
    // the options' effects.
    void ToggleFullscreen() override;
    bool TakesScreenshots() const override { return true; }
    void Screenshot() override { ScreenshotKey(); }
    void ApplyOptionsEffect(frontend::OptionsScreen::Effect effect) override;

    bool Start();
    // The sprites of the palette in the settings (else the normal one, with a warning),
    // packed into the atlas. With `only`, just those (the first picture's).
    bool LoadSprites(const std::set<std::string>* only = nullptr);
    // A scene outside the build order named sprites the bank lacks: decoded now.
    void RefreshSprites();
    // What the start leaves for after the first frame, a piece a frame, as the page does:
    // the sound device, the sounds and the songs the first scene plays, then every sprite
    // and the window's icon, then the pads.
    void LaterWork();
    void StartAudio();
    void StartPads();
    // After every engine frame: the songs that nothing plays any more go.
    void AfterEngineFrame();
    void ApplyWindowSettings();
    void OnHostRequest(const std::string& request);
    // Events of the window, the keys, pointers and pads; false once the window closed.
    bool PumpEvents(bool scripted);
    void OnFocusLost();
    void OnFocusGained();
    void SaveSettings();
    SDL_Rect Viewport() const;
    bool CanvasPointOf(float windowX, float windowY, float& cx, float& cy) const;
    bool Screenshot(const fs::path& file, std::string& error);
    void ScreenshotKey();
    void DebugDump();
    int RunScript();
    int RunReplay();

    frontend::GameSession& session_;
    platform::Engine& engine_;
    platform::SimulatedAds& ads_;
    DesktopOptions options_;
    DesktopSettings settings_;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    platform::SpriteBank sprites_;
    platform::SoundBank sounds_;
    std::unique_ptr<platform::Mixer> mixer_;
    // In front of the mixer: the songs are made as they are first played.
    std::unique_ptr<frontend::LateSongs> songs_;
    std::unique_ptr<SdlAudio> audio_;
    std::vector<SDL_GameController*> pads_;
    frontend::FrontendInput input_;
    frontend::OptionsScreen options_screen_;
    frontend::FrameLoop loop_{{engine_, sprites_, &ads_, input_, options_screen_, settings_, *this,
                               *this, *this, [this](const std::string& r) { OnHostRequest(r); }}};
    frontend::InputRouter router_{{engine_, input_, settings_, &options_screen_, &ads_, *this}};
    bool focused_ = true;
    bool closed_ = false;
    bool spritesPartial_ = false;
    bool padsStarted_ = false;
    bool audioStarted_ = false;
    fs::path debugDump_;
    static constexpr std::size_t kMaxLogBytes = 4u << 20;
    std::ofstream log_;
    std::size_t logBytes_ = 0;
};

Desktop::~Desktop() {
    if (log_.is_open()) engine_.SetLogSink(nullptr);
    audio_.reset(); // the device stops pulling before the mixer goes
    if (engine_.audioOutput() == songs_.get()) engine_.SetAudioOutput(nullptr);
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
    canvas_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool Desktop::LoadSprites(const std::set<std::string>* only) {
    spritesPartial_ = only != nullptr;
    // Whole, the sprites the game's scenes name and those the window draws by name (the
    // options panel, the window icon): an overlay's other files are never decoded.
    std::set<std::string> byName = {"panel"};
    byName.insert(std::begin(kIconSprites), std::end(kIconSprites));
    auto load = [&](const std::string& palette, std::vector<platform::LoadError>& errors) {
        return only != nullptr ? sprites_.LoadOnly(engine_.assets(), palette, *only, errors)
                               : sprites_.LoadNamed(engine_.assets(), palette, byName, errors);
    };
    std::vector<platform::LoadError> errors;
    bool loaded = load(settings_.palette, errors);
    if (!loaded && !settings_.palette.empty()) {
        Warn("the colour-blind palette \"" + settings_.palette +
             "\" cannot be used; using the "
             "normal one");
        settings_.palette.clear();
        errors.clear();
        loaded = load("", errors);
    }
    if (!loaded) {
        for (const auto& e : errors)
            std::cerr << e.message << '\n';
        return false;
    }
    std::string error;
    if (!canvas_->SyncAtlas(sprites_, error)) {
        std::cerr << "fivelanes: " << error << '\n';
        return false;
    }
    if (!spritesPartial_) SetWindowIcon(window_, sprites_);
    return true;
}

void Desktop::StartPads() {
    padsStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Warn(std::string("no game controllers: ") + SDL_GetError());
}

void Desktop::StartAudio() {
    audioStarted_ = true;
    std::string error;
    if (options_.mute)
        Warn("--mute: playing without sound");
    else if (!audio_->Open(error))
        Warn(error + "; playing without sound");
}

void Desktop::LaterWork() {
    std::vector<platform::LoadError> errors;
    if (!audioStarted_) {
        StartAudio();
    } else if (!songs_->open()) {
        SdlAudio::Guard lock(*audio_);
        songs_->Open(errors);
    } else if (spritesPartial_) {
        LoadSprites();
    } else if (!padsStarted_) {
        StartPads(); // the pads there are come as events
    }
    for (const auto& e : errors)
        Warn(e.message);
}

void Desktop::AfterEngineFrame() {
    std::vector<platform::LoadError> errors;
    {
        SdlAudio::Guard lock(*audio_);
        songs_->EndFrame(*mixer_, errors);
    }
    for (const auto& e : errors)
        Warn(e.message + " (that song stays silent)");
}

void Desktop::RefreshSprites() {
    // The first picture's few sprites wait for the whole load after it.
    if (canvas_ == nullptr || spritesPartial_ || sprites_.HoldsNamed(engine_.assets())) return;
    LoadSprites();
}

bool Desktop::Start() {
    settings_ = LoadDesktopSettings(options_.settingsFolder, Warn);
    if (options_.windowWidth > 0) {
        settings_.windowWidth = options_.windowWidth;
        settings_.windowHeight = options_.windowHeight;
    }
    if (options_.fullscreen) settings_.fullscreen = true;
    if (options_.mute) settings_.mute = true;
    // The game's debug lines go to a log file in the data folder, not to the terminal
    // the game was started from (a script's window keeps them in its dumps and stderr).
    if (!options_.dataDir.empty() && options_.script.empty()) {
        std::error_code ec;
        fs::create_directories(options_.dataDir, ec);
        log_.open(options_.dataDir / "fivelanes.log", std::ios::trunc);
        engine_.SetLogSink([this](const std::string& line) {
            // A session's log stays small: past its bound the rest of the lines are dropped.
            if (!log_ || logBytes_ > kMaxLogBytes) return;
            logBytes_ += line.size() + 1;
            log_ << line << '\n';
            log_.flush();
        });
    }
    debugDump_ = [] {
        const char* env = std::getenv("FIVELANES_DEBUG_DUMP");
        return env != nullptr ? fs::path(env) : fs::path();
    }();
    // Events feed dumps only; a long session need not keep them otherwise.
    engine_.SetRecording(!options_.script.empty() || !debugDump_.empty());
    if (!debugDump_.empty()) std::signal(SIGUSR1, OnDumpSignal);

    // Fingers are handled as fingers; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "fivelanes: cannot start the video: " << SDL_GetError() << '\n';
        return false;
    }

    // A size larger than the display (a hand edit, another machine's file) would make a
    // canvas of that size and frames to match, and be saved back: the window opens within
    // what the display can show.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        settings_.windowWidth = std::min(settings_.windowWidth, usable.w);
        settings_.windowHeight = std::min(settings_.windowHeight, usable.h);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Five Lanes", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings_.windowWidth, settings_.windowHeight, flags);
    if (window_ == nullptr) {
        std::cerr << "fivelanes: cannot open a window: " << SDL_GetError() << '\n';
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    canvas_ = std::make_unique<SdlCanvas>();
    std::string error;
    if (!canvas_->Create(window_, options_.renderer, error)) {
        std::cerr << "fivelanes: " << error << '\n';
        return false;
    }

    const bool scripted = !options_.script.empty() || options_.replay != nullptr;
    // A window of play looks for pads after its first picture (SDL's scan of the devices
    // is a good part of a start); a script's window at once.
    if (scripted) StartPads();
    // A script's pictures and a replay need every sprite from the first frame; a window
    // of play decodes the first scene's sprites first (Run).
    if (scripted && !LoadSprites()) return false;

    // The clips' places now; the sounds once the first picture is up (a script's at once),
    // each song as it is played.
    mixer_ = std::make_unique<platform::Mixer>(sounds_);
    mixer_->SetMuted(settings_.mute);
    songs_ = std::make_unique<frontend::LateSongs>(sounds_, *mixer_);
    {
        std::vector<platform::LoadError> soundErrors;
        songs_->Load(engine_.assets());
        // A script's sound follows its frames from the first one.
        if (scripted) songs_->Open(soundErrors);
        for (const auto& e : soundErrors)
            Warn(e.message + " (that sound stays silent)");
    }
    engine_.SetAudioOutput(songs_.get());
    audio_ = std::make_unique<SdlAudio>(*mixer_);
    audio_->SetScripted(scripted);
    // A window of play opens its sound device after its first picture (the sound
    // servers' and ALSA's set-up is a good part of a start; nothing plays before it
    // anyway); a script's window at once, its sound follows its frames.
    if (scripted) StartAudio();
    input_.SetSettings(&settings_);
    engine_.SetReduceMotion(settings_.reduceMotion);
    // The banner strip keeps presses off the buttons beneath it.
    engine_.ui().SetAdOverlay(&ads_);
    return true;
}

SDL_Rect Desktop::Viewport() const {
    int w = 0, h = 0;
    canvas_->OutputSize(w, h);
    const platform::CanvasRect v =
        platform::Letterbox::Fit(static_cast<float>(w), static_cast<float>(h),
                                 settings_.integerScale)
            .viewport();
    return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
            static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h))};
}

bool Desktop::CanvasPointOf(float windowX, float windowY, float& cx, float& cy) const {
    // Events come in window points; on a high-DPI screen the output has more pixels.
    int pw = 0, ph = 0, ww = 0, wh = 0;
    canvas_->OutputSize(pw, ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return false;
    const float sx = static_cast<float>(pw) / static_cast<float>(ww);
    const float sy = static_cast<float>(ph) / static_cast<float>(wh);
    const platform::Vec2 canvas =
        platform::Letterbox::Fit(static_cast<float>(pw), static_cast<float>(ph),
                                 settings_.integerScale)
            .WindowToCanvas({windowX * sx, windowY * sy});
    cx = canvas.x;
    cy = canvas.y;
    return platform::Contains(platform::CanvasBounds(), canvas);
}

void Desktop::ApplyWindowSettings() {
    SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Desktop::SaveSettings() {
    if (!settings_.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0) settings_.windowWidth = w, settings_.windowHeight = h;
    }
    SaveDesktopSettings(options_.settingsFolder, settings_, Warn);
}

void Desktop::ApplyOptionsEffect(frontend::OptionsScreen::Effect effect) {
    using E = frontend::OptionsScreen::Effect;
    switch (effect) {
    case E::None:
        return;
    case E::Fullscreen:
        ApplyWindowSettings();
        break;
    case E::IntegerScale:
        loop_.InvalidatePicture();
        break;
    case E::Palette:
        LoadSprites();
        break;
    case E::Mute: {
        SdlAudio::Guard lock(*audio_);
        mixer_->SetMuted(settings_.mute);
        break;
    }
    case E::Bindings:
        break;
    case E::Close:
    case E::Vibration: // a desktop has nothing to vibrate
        break;
    case E::ReduceMotion:
        engine_.SetReduceMotion(settings_.reduceMotion);
        break;
    }
    SaveSettings();
}

void Desktop::OnFocusLost() {
    if (!focused_) return;
    focused_ = false;
    engine_.store().Save();
    {
        SdlAudio::Guard lock(*audio_);
        mixer_->SetSuspended(true);
    }
    // A run in progress opens its pause screen, by the button the scene marks for it.
    if (const platform::ObjectRef pause = platform::FindFocusLossButton(engine_))
        engine_.QueueClick(pause);
    input_.CancelPointer(engine_);
}

void Desktop::OnFocusGained() {
    if (focused_) return;
    focused_ = true;
    SdlAudio::Guard lock(*audio_);
    mixer_->SetSuspended(false);
}

void Desktop::ToggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    ApplyWindowSettings();
    SaveSettings();
}

// A key as the bindings name it: SDL's name with the modifiers held before it.
std::string KeyWithModifiers(const SDL_KeyboardEvent& key) {
    return frontend::KeyChord(SDL_GetKeyName(key.keysym.sym), (key.keysym.mod & KMOD_CTRL) != 0,
                              (key.keysym.mod & KMOD_ALT) != 0, (key.keysym.mod & KMOD_SHIFT) != 0);
}

bool Desktop::PumpEvents(bool scripted) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!scripted) OnFocusLost();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!scripted) OnFocusGained();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // What the window showed is gone or the wrong size: the next frame draws it.
                loop_.InvalidatePicture();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat != 0) break;
            if (!scripted) {
                router_.Key(KeyWithModifiers(e.key));
            } else if (options_.replay != nullptr) {
                // Watching a replay: the window's own keys, nothing that reaches the game.
                for (Action a : settings_.ActionsOfKey(KeyWithModifiers(e.key)))
                    if (a == Action::Fullscreen || a == Action::Screenshot) router_.OnAction(a);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            if (scripted || e.button.which == SDL_TOUCH_MOUSEID) break;
            float cx = 0, cy = 0;
            const float wx =
                static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
            const float wy =
                static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
            const bool inside = CanvasPointOf(wx, wy, cx, cy);
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                if (!router_.Press(cx, cy, false) && inside) input_.PointerDown(cx, cy);
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                input_.PointerUp(cx, cy);
            } else if (e.type == SDL_MOUSEMOTION) {
                input_.PointerMove(cx, cy);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (scripted) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            float cx = 0, cy = 0;
            const bool inside = CanvasPointOf(e.tfinger.x * static_cast<float>(ww),
                                              e.tfinger.y * static_cast<float>(wh), cx, cy);
            if (e.type == SDL_FINGERDOWN) {
                if (!router_.Press(cx, cy, true) && inside)
                    input_.FingerDown(e.tfinger.fingerId, cx, cy);
            } else if (e.type == SDL_FINGERUP) {
                input_.FingerUp(e.tfinger.fingerId, cx, cy);
            } else {
                input_.FingerMove(e.tfinger.fingerId, cx, cy);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_.push_back(pad);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!scripted) {
                const char* name = SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button));
                if (name != nullptr) router_.Pad(name);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!scripted && e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // The stick's swipe happens as it crosses half way, once per push.
                const std::string edge = input_.StickEdge(e.caxis.which, e.caxis.value);
                router_.Pad(edge);
            }
            break;
        default:
            break;
        }
    }
    return !closed_;
}

void Desktop::OnHostRequest(const std::string& request) {
    if (request == "options") options_screen_.Open();
}

void Desktop::Present(const platform::DrawList& list,
                      const std::vector<platform::ExpandedQuad>& quads,
                      const platform::SpriteBank&) {
    canvas_->Draw(quads, list.clear, Viewport());
}

bool Desktop::Screenshot(const fs::path& file, std::string& error) {
    // The window holds the canvas scaled; the picture is the canvas itself, drawn again
    // from the last frame's quads.
    std::vector<std::uint8_t> rgba;
    if (!canvas_->DrawCanvas(loop_.quads(), loop_.list().clear, error) ||
        !canvas_->ReadCanvas(rgba, error))
        return false;
    return WritePng(file, static_cast<int>(platform::kCanvasWidth),
                    static_cast<int>(platform::kCanvasHeight), rgba, error);
}

void Desktop::ScreenshotKey() {
    fs::path folder = PicturesFolder();
    if (folder.empty()) folder = options_.dataDir;
    if (folder.empty()) folder = fs::current_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = FreshScreenshotName(folder);
    std::string error;
    if (Screenshot(file, error))
        std::cerr << "fivelanes: screenshot saved to " << file.string() << '\n';
    else
        Warn("screenshot: " + error);
}

void Desktop::DebugDump() {
    gDumpRequested = 0;
    const std::string text = frontend::SnapshotText(frontend::BuildSnapshot(engine_));
    if (const std::string error = platform::WriteFileAtomically(debugDump_, text); !error.empty())
        Warn("the debug dump: " + error);
}

int Desktop::RunScript() {
    headless::ScenarioRunner runner(engine_);
    headless::AddDrawCommands(runner); // press, draw
    if (options_.waitBoards) {
        // With a boards server, the script waits for it where it must: `boards wait`
        // runs no frame until every read and send queued so far is done, hands the
        // answers to the game, then runs one frame to take them in. (Handed over only
        // after that frame, they would reach what the frame shows one frame late: a
        // slow server's answer missed the next `expect`.)
        runner.AddCommand("boards", [this, &runner](std::string_view args, std::string& error) {
            std::string word, extra;
            headless::NextWord(args, word);
            if (word != "wait" || headless::NextWord(args, extra)) {
                error = "with --server, boards takes: wait";
                return false;
            }
            options_.beforeFrame(); // what the last frame asked for is queued first
            if (!options_.waitBoards()) {
                error = "boards wait: the boards server did not answer";
                return false;
            }
            options_.beforeFrame();
            return runner.RunFrames(1);
        });
    } else {
        headless::AddBoardsCommands(runner); // the script plays the boards server
    }
    // key, pad: as this window takes them, its options screen and ads included.
    frontend::AddInputCommands(runner, router_, input_);
    runner.AddCommand("screenshot", [this](std::string_view args, std::string& error) {
        std::string file, extra;
        headless::NextWord(args, file);
        if (file.empty() || headless::NextWord(args, extra)) {
            error = "screenshot needs one FILE.png";
            return false;
        }
        // What the last frame drew; before any frame, a frame of the scene as it stands.
        if (loop_.drawn() == 0) loop_.Draw();
        return Screenshot(file, error);
    });
    runner.AddFrameHook([this, &runner](std::string& error) {
        if (options_.beforeFrame) options_.beforeFrame();
        loop_.HandleHostRequests();
        // The frame's sound: its real time as the script sets it (`until`'s shortened last
        // frame counts a whole one).
        audio_->PushFrame(runner.frameTime());
        AfterEngineFrame();
        if (!PumpEvents(true)) {
            error = "the window was closed";
            return false;
        }
        loop_.Draw();
        return true;
    });
    if (!runner.RunFile(options_.script)) {
        std::cerr << runner.error() << '\n';
        return 1;
    }
    return 0;
}

int Desktop::RunReplay() {
    using Clock = std::chrono::steady_clock;
    // Real speed: each frame is on screen until the file's frame times up to it have
    // passed. A machine that falls behind shows every frame late rather than rush.
    Clock::time_point due = Clock::now();
    const frontend::ReplayResult result =
        frontend::PlayReplay(engine_, *options_.replay, [&](const frontend::ReplayFrame& frame) {
            audio_->PushFrame(frame.dt);
            AfterEngineFrame();
            if (!PumpEvents(true)) return false;
            loop_.Draw();
            if (gDumpRequested != 0) DebugDump();
            due += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(frame.dt));
            // A long frame is waited out in short naps that keep serving the window: its
            // close button, and SIGINT and SIGTERM, which SDL turns into the same event.
            for (Clock::time_point now = Clock::now(); now < due; now = Clock::now()) {
                std::this_thread::sleep_for(
                    std::min<Clock::duration>(due - now, std::chrono::milliseconds(20)));
                if (!PumpEvents(true)) return false;
                if (gDumpRequested != 0) DebugDump();
            }
            if (Clock::now() - due > std::chrono::milliseconds(250)) due = Clock::now();
            return true;
        });
    if (result.stopped) {
        std::cerr << "fivelanes: the window was closed: " << result.message << '\n';
        return 1;
    }
    (result.matches ? std::cout : std::cerr) << result.message << '\n';
    return result.matches ? 0 : 1;
}

int Desktop::Run() {
    if (!Start()) return 1;
    if (!options_.script.empty()) return RunScript();
    if (options_.replay != nullptr) return RunReplay();

    std::vector<platform::LoadError> errors;
    if (!engine_.LoadSceneNow(0, &errors)) {
        std::cerr << "fivelanes: cannot load the first scene of the build\n";
        for (const auto& e : errors)
            std::cerr << "  " << e.message << '\n';
        return 1;
    }
    // The sprites the first scene names (its load checked them), the rest after the first
    // frame.
    const std::set<std::string> firstSprites = engine_.assets().NamedSprites();
    if (!LoadSprites(&firstSprites)) return 1;

    // Without vsync, frames are paced to the display's rate.
    SDL_DisplayMode mode{};
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    const double period = 1.0 / static_cast<double>(hz);
    using Clock = std::chrono::steady_clock;
    const auto periodTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    Clock::time_point last = Clock::now(), due = last, firstPresented = last;
    double firstFrameMs = 0.0;
    double dt = period;

    for (;;) {
        if (loop_.presented() > 0) LaterWork();
        const std::uint64_t presentedBefore = loop_.presented();
        if (options_.beforeFrame) options_.beforeFrame();
        const frontend::FrameLoop::Result result = loop_.Frame(dt);
        for (const auto& e : engine_.TakeLoadErrors())
            std::cerr << e.message << '\n';
        if (result != frontend::FrameLoop::Result::Drawn) break;
        AfterEngineFrame();
        if (gDumpRequested != 0) DebugDump();
        const std::uint64_t frames = loop_.drawn();
        if (frames == 1) {
            firstPresented = Clock::now();
            firstFrameMs =
                std::chrono::duration<double, std::milli>(firstPresented - options_.processStart)
                    .count();
        }
        if (options_.frames > 0 && static_cast<std::int64_t>(frames) >= options_.frames) break;
        if (loop_.presented() > presentedBefore && canvas_->vsync()) {
            due = Clock::now(); // the present waited for the display
        } else {
            // Frames come at the display's rate, each due a period after the one before, by
            // sleeping: a frame that wakes a little late is made up by the next one's
            // shorter sleep, and the frame time snaps to the period.
            due += periodTime;
            const Clock::time_point now = Clock::now();
            if (due + periodTime < now)
                due = now; // fell behind: no burst of frames to catch up
            else
                std::this_thread::sleep_until(due);
        }
        const Clock::time_point after = Clock::now();
        dt = frontend::SnapFrameTime(std::chrono::duration<double>(after - last).count(), period);
        last = after;
    }
    if (options_.frames > 0) {
        const double total = std::chrono::duration<double>(Clock::now() - firstPresented).count();
        const std::uint64_t frames = loop_.drawn();
        const double mean = frames > 1 ? total * 1000.0 / static_cast<double>(frames - 1) : 0.0;
        std::printf("first presented frame: %.1f ms after start\nmean frame time: %.3f ms over "
                    "%" PRIu64 " frames, %" PRIu64 " of them presented (%s renderer%s)\n",
                    firstFrameMs, mean, frames, loop_.presented(), canvas_->rendererName(),
                    canvas_->vsync() ? ", vsync" : "");
    }
    SaveSettings();
    return 0;
}

} // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || text.size() > 11) return false;
    const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    if (ws.find_first_not_of("0123456789") != std::string::npos ||
        hs.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long w = std::strtol(ws.c_str(), nullptr, 10);
    const long h = std::strtol(hs.c_str(), nullptr, 10);
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int RunDesktop(frontend::GameSession& session, platform::SimulatedAds& ads,
               const DesktopOptions& options) {
    platform::Engine& engine = session.engine();
    // With a boards server, every finished run of a level goes there too; the client's
    // thread sends it, so the frame that ended the run only queues it.
    std::optional<boards::BoardsClient> boardsClient;
    if (!options.boardsServer.empty() && options.replay == nullptr) {
        boards::BoardsClient::Options bo;
        bo.server = options.boardsServer;
        bo.folder = !options.settingsFolder.empty() ? options.settingsFolder : options.dataDir;
        if (!bo.folder.empty())
            boardsClient.emplace(bo, [&engine](const std::string& w) { engine.Warn(w); });
        else
            engine.Warn("--server: no settings folder to keep the player in; no runs are sent");
    }
    // The menu's world view and the day's challenge read the boards through the client.
    std::optional<boards::WorldBoardsLink> boardsLink;
    DesktopOptions withBoards = options;
    if (boardsClient) {
        boardsLink.emplace(*boardsClient, engine);
        withBoards.beforeFrame = [&boardsLink] { boardsLink->Exchange(); };
        withBoards.waitBoards = [&boardsClient] {
            const auto limit = std::chrono::seconds(30);
            return boardsClient->WaitEmpty(limit) && boardsClient->WaitFetched(limit);
        };
    }
    // Every run played here is kept as a replay in the data folder (the last ten).
    std::optional<frontend::ReplayRecorder> recorder;
    if (!options.dataDir.empty() || boardsClient)
        recorder.emplace(engine, [&options, &engine, &boardsClient](const frontend::Replay& run) {
            std::string error;
            if (!options.dataDir.empty() && !frontend::SaveRunReplay(options.dataDir, run, error))
                engine.Warn("cannot keep the run's replay: " + error);
            if (boardsClient && run.scene.rfind("Level", 0) == 0)
                boardsClient->Submit(frontend::WriteReplay(run));
        });
    // A session of play keeps no list of the services' calls (it would only grow);
    // scripts read it.
    if (options.script.empty()) engine.SetRecording(false);
    Desktop desktop(session, ads, withBoards);
    const int status = desktop.Run();
    if (recorder) recorder->Finish();
    // A run that just ended gets a moment to reach the boards; what has not gone by then
    // waits in the outbox for the next launch.
    if (boardsClient) boardsClient->WaitEmpty(std::chrono::milliseconds(1500));
    // Closing the window saves the store, as the game's own quit does.
    session.engine().store().Save();
    return status;
}

} // namespace desktop
