// The browser's front end: the game on a WebGL canvas, driven by the page's animation
// frames, with touch, mouse and keys, Web Audio fed from the shared mixer, and the store
// in the browser's storage. The page (shell.html) calls the exported functions below.
// Input, the focus ring, the bindings and the options screen are the desktop's own
// (frontend/common); this file only feeds them the browser's events.

#include "frontend/common/FrameLoop.h"
#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/GameSession.h"
#include "frontend/common/InputRouting.h"
#include "frontend/common/LateSongs.h"
#include "frontend/common/OptionsScreen.h"
#include "frontend/common/Replay.h"
#include "frontend/common/Snapshot.h"
#include "frontend/web/WebBoards.h"
#include "frontend/web/WebGlCanvas.h"
#include "frontend/web/WebKeys.h"
#include "os/web/WebHost.h"
#include "os/web/WebStoreFiles.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadError.h"
#include "platform/render/Animator.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/UiInput.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kCanvas = "#canvas";
// Beside the store, under the same prefix: the page's own settings and the last run.
constexpr const char* kSettingsName = "web.json";
constexpr const char* kReplayName = "replays/last.replay";
constexpr std::size_t kMaxReplayBytes = 8u << 20;

// What the page's options offer: every action but the screenshot, which the browser
// takes itself.
std::vector<frontend::Action> PageActions() {
    std::vector<frontend::Action> actions;
    for (frontend::Action a : frontend::OptionsScreen::AllActions())
        if (a != frontend::Action::Screenshot) actions.push_back(a);
    return actions;
}

struct PadState {
    std::array<bool, 17> buttons{};
};

void SamplePads();
void OpenOptions();
void Warn(const std::string& what);
void ApplyOptionsEffect(frontend::OptionsScreen::Effect effect);
void ToggleFullscreen();

// What the shared routing leaves to the page: the browser's full screen and the options'
// effects; the browser takes its own screenshots.
struct PageHost final : frontend::InputHost {
    void OpenOptions(frontend::OptionsScreen&) override { ::OpenOptions(); }
    void ToggleFullscreen() override { ::ToggleFullscreen(); }
    void ApplyOptionsEffect(frontend::OptionsScreen::Effect effect) override {
        ::ApplyOptionsEffect(effect);
    }
};

// The shared frame's parts on the page: its pads (the other events come by callbacks),
// the WebGL canvas, and Web Audio, which pulls the mixer on the main thread.
struct PageParts final : frontend::InputSource, frontend::Canvas, frontend::AudioDevice {
    web::WebGlCanvas canvas;
    const frontend::FrameLoop* loop = nullptr;
    bool Poll() override {
        SamplePads();
        return true;
    }
    void Present(const platform::DrawList& list, const std::vector<platform::ExpandedQuad>& quads,
                 const platform::SpriteBank& sprites) override {
        canvas.Upload(sprites);
        // Only the part that changed: a menu whose one animation moves paints that, not
        // the whole screen again.
        canvas.Draw(quads, list.clear, loop != nullptr ? &loop->shown().changedArea() : nullptr);
    }
};

struct WebApp {
    std::unique_ptr<frontend::GameSession> session;
    platform::SimulatedAds* ads = nullptr;
    platform::SpriteBank sprites;
    platform::SoundBank sounds;
    std::unique_ptr<platform::Mixer> mixer;
    // In front of the mixer: the songs are made after the first frame.
    std::unique_ptr<frontend::LateSongs> songs;
    // Only the first scene's sprites are decoded until the rest, a few a frame after the
    // first frame (`spriteLoad`), are all decoded.
    bool spritesPartial = false;
    std::unique_ptr<platform::SpriteBankLoad> spriteLoad;
    std::vector<platform::LoadError> spriteErrors; // of the load under way
    // The scene whose follower in the build was read ahead, so that a change of scene
    // there only builds.
    std::string readAhead;
    std::string firstScene;
    // The start, a step a task (Start), so that no task of it keeps a tap waiting long.
    int startStep = 0;
    // The page's "turn your phone" screen covers the canvas: frames run, nothing is drawn.
    bool covered = false;
    PageParts page;
    platform::WebStoreFiles files; // the page's own items, beside the store
    frontend::FrontendSettings settings;
    frontend::FrontendInput input;
    frontend::OptionsScreen options{PageActions()};
    std::unique_ptr<frontend::FrameLoop> loop; // once the session is made
    PageHost host;
    std::unique_ptr<frontend::InputRouter> router; // once the session is made
    std::map<int, PadState> pads;
    std::unique_ptr<frontend::ReplayRecorder> recorder;
    std::string replayScene; // the scene of the run whose replay was kept last
    bool replayLink = false; // the download link is shown
    std::pair<std::uint64_t, double> lastShake{0, -1.0}; // the camera shake last felt
    double lastTime = -1.0;
    // The page's clock: its animation frames, or on a still screen a timer (Wake, Still).
    bool onTimer = false;
    bool animationFrames = false; // the animation frame loop is asked for
    int timerTurn = 0;            // a timer of an older turn does nothing
    int stillFrames = 0;          // frames in a row that drew nothing
    int drawnFrames = 0;          // frames in a row that drew
    bool away = false;            // hidden or without focus
    // The cost of the last frame's own work (engine frame, draw list, drawing), ms.
    double lastWorkMs = 0.0;
    // Over the frames since the last reset: their count, total and longest work, ms.
    int workFrames = 0;
    std::uint64_t presentedBefore = 0; // the loop's count at the last reset
    double workTotalMs = 0.0, workMaxMs = 0.0;
    bool firstDrawn = false;
    // Held: the page's clock runs no frames; only step() does (tests, screenshots).
    bool held = false;
    std::string snapshot; // the text snapshot() last returned
    std::vector<float> audio;
};

WebApp* app = nullptr;

// A mark on the page's performance timeline: the start's steps, read by the figures.
// clang-format off
EM_JS(void, Mark, (const char* name), { performance.mark(UTF8ToString(name)); });
// The page waits for it to start what the first picture need not wait for.
EM_JS(void, FirstFrameDrawn, (), {
    performance.mark("fivelanes-first-frame");
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});
// clang-format on

platform::Engine& engine() {
    return app->session->engine();
}

void Warn(const std::string& what) {
    engine().Warn(what);
}

// Window pixels (CSS, relative to the canvas) to canvas pixels, y down.
platform::Vec2 ToCanvas(double cssX, double cssY) {
    return app->page.canvas.ToCanvas(cssX, cssY);
}

// ---- input ------------------------------------------------------------------------

void SaveSettings() {
    frontend::SaveFrontendSettings(app->files, kSettingsName, app->settings, Warn);
}

// The palette of the settings, else the normal one with a warning. With `only`, just
// those sprites (the first picture's); the others follow in a later frame.
void LoadSprites(const std::set<std::string>* only = nullptr) {
    app->spritesPartial = only != nullptr;
    app->spriteLoad.reset();
    app->spriteErrors.clear();
    auto load = [only](const std::string& palette, std::vector<platform::LoadError>& errors) {
        return only != nullptr ? app->sprites.LoadOnly(engine().assets(), palette, *only, errors)
                               : app->sprites.Load(engine().assets(), palette, errors);
    };
    std::vector<platform::LoadError> errors;
    if (load(app->settings.palette, errors)) return;
    if (!app->settings.palette.empty()) {
        Warn("the colour-blind palette \"" + app->settings.palette +
             "\" cannot be used; using the normal one");
        app->settings.palette.clear();
        errors.clear();
        if (load("", errors)) return;
    }
    for (const auto& e : errors)
        Warn(e.message);
}

// The browser allows the full screen only in answer to a tap or a key: the callbacks
// run inside the page's own event handlers, so these calls are.
// clang-format off
EM_JS(void, fl_set_fullscreen, (int on), {
    var root = document.documentElement;
    if (on && !document.fullscreenElement && root.requestFullscreen)
        root.requestFullscreen({navigationUI: "hide"}).catch(function () {});
    if (!on && document.fullscreenElement && document.exitFullscreen)
        document.exitFullscreen().catch(function () {});
});
EM_JS(int, fl_is_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(void, fl_show_replay_link, (int on), {
    if (window.fivelanes && window.fivelanes.showReplayLink) window.fivelanes.showReplayLink(!!on);
});
// clang-format on

void ApplyOptionsEffect(frontend::OptionsScreen::Effect effect) {
    using E = frontend::OptionsScreen::Effect;
    switch (effect) {
    case E::None:
        return;
    case E::Fullscreen:
        fl_set_fullscreen(app->settings.fullscreen ? 1 : 0);
        break;
    case E::IntegerScale:
        app->page.canvas.SetIntegerScale(app->settings.integerScale);
        app->loop->InvalidatePicture();
        break;
    case E::Palette:
        LoadSprites();
        break;
    case E::Mute:
        if (app->mixer) app->mixer->SetMuted(app->settings.mute);
        break;
    case E::Bindings:
    case E::Close:
    case E::Vibration:
        break;
    case E::ReduceMotion:
        engine().SetReduceMotion(app->settings.reduceMotion);
        break;
    }
    SaveSettings();
}

void OpenOptions() {
    // The browser's own full screen may have changed behind the row's back (Escape).
    app->settings.fullscreen = fl_is_fullscreen() != 0;
    app->options.Open();
}

void ToggleFullscreen() {
    app->settings.fullscreen = fl_is_fullscreen() == 0;
    fl_set_fullscreen(app->settings.fullscreen ? 1 : 0);
}

void Wake();

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    Wake();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const platform::Vec2 at = ToCanvas(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (!app->router->Press(at.x, at.y, true))
                app->input.FingerDown(t.identifier, at.x, at.y);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            app->input.FingerMove(t.identifier, at.x, at.y);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            app->input.FingerUp(t.identifier, at.x, at.y);
        } else if (app->input.pointerHeld()) {
            app->input.CancelPointer(engine());
        }
    }
    return EM_TRUE; // no scrolling, zooming, pull-to-refresh or synthetic mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) Wake();
    const platform::Vec2 at = ToCanvas(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
        if (!app->router->Press(at.x, at.y, false)) app->input.PointerDown(at.x, at.y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        app->input.PointerMove(at.x, at.y);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) {
        app->input.PointerUp(at.x, at.y);
    }
    return EM_TRUE;
}

// Keys by the desktop's names and bindings; true when the game took the key, so the
// browser does not act on it too (Tab leaving the page, Space scrolling).
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
    Wake();
    const std::string bare = web::KeyName(e->code);
    if (bare.empty() || e->metaKey) return EM_FALSE; // the browser's own shortcuts
    const std::string name = frontend::KeyChord(bare, e->ctrlKey, e->altKey, e->shiftKey);
    // A held key acts once; the browser still does not get the keys the game takes.
    if (e->repeat) return app->router->Takes(name) ? EM_TRUE : EM_FALSE;
    return app->router->Key(name) ? EM_TRUE : EM_FALSE;
}

// ---- lifecycle --------------------------------------------------------------------

// The page went away (hidden, without focus, being left): the store is saved, the sound
// stops, a held pointer lets go and a run in progress opens its pause screen, at once,
// in a frame of no time, so the state is saved paused even if the page never comes back.
void GoAway() {
    if (app == nullptr) return;
    app->input.CancelPointer(engine());
    if (app->mixer) app->mixer->SetSuspended(true);
    if (!app->away) {
        if (const platform::ObjectRef pause = platform::FindFocusLossButton(engine())) {
            engine().QueueClick(pause);
            app->input.BeforeFrame(engine());
            engine().Frame(0.0);
        }
    }
    app->away = true;
    engine().store().Save();
}

void ComeBack() {
    if (app == nullptr) return;
    app->away = false;
    app->lastTime = -1.0; // the time away is not game time
    if (app->mixer) app->mixer->SetSuspended(false);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
        GoAway();
        // A hidden page runs no frames: its animation frames stop by themselves, a timer
        // would not.
        if (app->onTimer) {
            app->onTimer = false;
            ++app->timerTurn;
        }
    } else {
        ComeBack();
        Wake();
    }
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    if (type == EMSCRIPTEN_EVENT_BLUR)
        GoAway();
    else
        ComeBack();
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    Wake();
    app->page.canvas.Resize(); // clears the canvas
    app->loop->InvalidatePicture();
    return EM_FALSE;
}

// ---- the frame --------------------------------------------------------------------

// The pads the browser offers (where it does: the Gamepad API needs a secure page).
void SamplePads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
            continue;
        PadState& was = app->pads[i];
        for (int b = 0; b < static_cast<int>(was.buttons.size()); ++b) {
            const bool down = b < pad.numButtons && pad.digitalButton[b] != 0;
            if (down && !was.buttons[static_cast<std::size_t>(b)])
                app->router->Pad(web::PadButtonName(b));
            was.buttons[static_cast<std::size_t>(b)] = down;
        }
        // The left stick's vertical axis, on the scale the shared input counts in.
        const double stick = pad.numAxes > 1 ? std::clamp(pad.axis[1], -1.0, 1.0) : 0.0;
        app->router->Pad(app->input.StickEdge(i, static_cast<std::int16_t>(stick * 32767.0)));
    }
}

// The sprites the first scene did not need, decoded a few a frame and taken whole; a
// palette that cannot be used gives the normal one, as LoadSprites does.
void DecodeSomeSprites(double until) {
    if (app->spriteLoad == nullptr)
        app->spriteLoad =
            std::make_unique<platform::SpriteBankLoad>(engine().assets(), app->settings.palette);
    while (!app->spriteLoad->done() && emscripten_get_now() < until)
        app->spriteLoad->Step(1, app->spriteErrors);
    if (!app->spriteLoad->done()) return;
    std::vector<platform::LoadError> errors;
    errors.swap(app->spriteErrors);
    if (app->sprites.Take(*app->spriteLoad, errors)) {
        app->spriteLoad.reset();
        app->spritesPartial = false;
        return;
    }
    if (!app->settings.palette.empty()) {
        LoadSprites(); // warns, and decodes the normal colours
        return;
    }
    app->spriteLoad.reset();
    app->spritesPartial = false;
    for (const auto& e : errors)
        Warn(e.message);
}

// What the start left for after the first frame, in pieces of about kLaterMs a frame:
// every sound and the songs the first scene plays (the held calls to the mixer go with
// them), every sprite, then the scene that follows in the build read ahead. The splash
// shows long enough for all of it; should a scene that needs other sprites show first,
// the sprites are decoded at once (under the "turn your phone" screen nothing shows).
// Other songs are made as they are played, and forgotten once nothing plays them.
constexpr double kLaterMs = 4.0;
constexpr std::size_t kSongPiece = 2400; // samples: a twentieth of a second of sound

void LaterWork() {
    if (!app->firstDrawn) return;
    std::vector<platform::LoadError> errors;
    const double budget = emscripten_get_now() + kLaterMs;
    while (!app->songs->open() && emscripten_get_now() < budget)
        app->songs->OpenSome(kSongPiece, errors);
    const bool needed = engine().sceneName() != app->firstScene && !app->covered;
    if (app->spritesPartial && (app->songs->open() || needed))
        DecodeSomeSprites(needed ? std::numeric_limits<double>::infinity() : budget);
    // The next scene of the build, once: the reading of one cannot be cut.
    const std::vector<std::string>& scenes = engine().assets().BuildScenes();
    const auto at = std::find(scenes.begin(), scenes.end(), engine().sceneName());
    if (app->songs->open() && !app->spritesPartial && at != scenes.end() &&
        at + 1 != scenes.end() && app->readAhead != engine().sceneName() &&
        emscripten_get_now() < budget) {
        app->readAhead = engine().sceneName();
        std::vector<platform::LoadError> ignored; // its load reports them again
        engine().assets().Scene(*(at + 1), ignored);
    }
    app->songs->EndFrame(*app->mixer, errors);
    for (const auto& e : errors)
        Warn(e.message);
}

// clang-format off
EM_JS(void, fl_vibrate, (int ms), { if (navigator.vibrate) navigator.vibrate(ms); });
// clang-format on

// A hit shakes the camera: a short vibration goes with it, where the phone and the
// browser allow one and the player has not turned it off.
void VibrateOnHit() {
    const platform::ObjectRef camera = engine().FindWithTag("MainCamera");
    const platform::Animator* animator =
        camera ? camera.get()->GetComponent<platform::Animator>() : nullptr;
    if (animator == nullptr || animator->lastTriggerTime() < 0.0) return;
    const std::pair<std::uint64_t, double> shake{camera.get()->id(), animator->lastTriggerTime()};
    if (shake == app->lastShake) return;
    app->lastShake = shake;
    if (app->settings.vibration) fl_vibrate(40);
}

// A phone held upright: the page's "turn your phone" screen covers the canvas.
// clang-format off
EM_JS(int, fl_upright, (), {
    return window.fivelanes && window.fivelanes.upright && window.fivelanes.upright() ? 1 : 0;
});
// clang-format on

// One frame of the game and its picture: the engine frame, the draw list, the drawing.
void RunFrame(double dt) {
    LaterWork();
    const double start = emscripten_get_now();
    const std::uint64_t presented = app->loop->presented();
    platform::Engine& eng = engine();
    // Asked every frame: the page's event for it comes some frames after the turn.
    const bool covered = fl_upright() != 0;
    if (app->covered && !covered) app->loop->InvalidatePicture(); // what it shows is old
    app->covered = covered;
    if (app->covered) {
        // Nothing of the canvas shows: the game's frame only.
        app->page.Poll();
        app->loop->Step(dt);
        if (eng.quitRequested()) eng.store().Save();
    } else if (app->loop->Frame(dt) == frontend::FrameLoop::Result::Quit) {
        eng.store().Save();
        app->loop->Draw();
    }
    VibrateOnHit();
    // The last run's download link, over its end screen: the scene of the kept replay,
    // with its character gone.
    const bool link = !app->replayScene.empty() && eng.sceneName() == app->replayScene &&
                      !eng.FindWithTag("Player");
    if (link != app->replayLink) {
        app->replayLink = link;
        fl_show_replay_link(link ? 1 : 0);
    }
    const bool drew = app->loop->presented() != presented;
    app->stillFrames = drew ? 0 : app->stillFrames + 1;
    app->drawnFrames = drew ? app->drawnFrames + 1 : 0;
    app->lastWorkMs = emscripten_get_now() - start;
    app->workFrames += 1;
    app->workTotalMs += app->lastWorkMs;
    app->workMaxMs = std::max(app->workMaxMs, app->lastWorkMs);
    if (!app->firstDrawn) {
        app->firstDrawn = true;
        FirstFrameDrawn();
    }
}

// A still screen (kStillFrames frames in a row drew nothing) runs its frames on a timer
// instead, at half the rate: an animation frame costs the page the browser's own work on
// it every time (style, layout, compositing), for a picture that did not change. The
// game's time and its sound go on as before, and a menu's slow animation draws a frame
// now and then from the timer. Motion (frames in a row that draw), an input or the page
// coming back goes back to the animation frames at once, which keep motion smooth.
constexpr int kStillFrames = 10;
constexpr int kTimerMs = 33;

double FrameSeconds(double nowMs) {
    const double dt = app->lastTime < 0 ? 1.0 / 60.0 : (nowMs - app->lastTime) / 1000.0;
    app->lastTime = nowMs;
    return dt;
}

void OnTimer(void* turn) {
    if (!app->onTimer || reinterpret_cast<std::intptr_t>(turn) != app->timerTurn) return;
    const double dt = FrameSeconds(emscripten_get_now());
    if (!app->held) RunFrame(dt);
    if (app->drawnFrames >= 2) {
        Wake();
        return;
    }
    emscripten_async_call(OnTimer, turn, kTimerMs);
}

EM_BOOL OnAnimationFrame(double timeMs, void*) {
    const double dt = FrameSeconds(timeMs);
    if (!app->held) RunFrame(dt);
    if (app->stillFrames < kStillFrames) return EM_TRUE;
    app->animationFrames = false; // the loop ends with this frame
    app->onTimer = true;
    emscripten_async_call(
        OnTimer, reinterpret_cast<void*>(static_cast<std::intptr_t>(++app->timerTurn)), kTimerMs);
    return EM_FALSE;
}

void Wake() {
    if (app == nullptr || !app->firstDrawn) return;
    app->stillFrames = 0;
    if (app->onTimer) {
        app->onTimer = false;
        ++app->timerTurn;
    }
    if (!app->animationFrames) {
        app->animationFrames = true;
        emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    }
}

} // namespace

// ---- what the page calls ----------------------------------------------------------

extern "C" {

// The JSON snapshot of the running game (window.fivelanes.snapshot()).
EMSCRIPTEN_KEEPALIVE const char* fivelanes_snapshot() {
    if (app == nullptr) return "null";
    app->snapshot = frontend::SnapshotText(frontend::BuildSnapshot(engine()));
    return app->snapshot.c_str();
}

// The draw list of the last frame as JSON (window.fivelanes.draw()): where everything is.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_draw() {
    if (app == nullptr) return "null";
    app->snapshot = platform::DrawListJson(app->loop->list(), app->sprites);
    return app->snapshot.c_str();
}

// The work of the frames since the last call (count, mean and longest, ms) as JSON, and
// a fresh count from now on.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_frame_stats() {
    if (app == nullptr) return "null";
    const int n = app->workFrames;
    const std::uint64_t drawn = app->loop->presented() - app->presentedBefore;
    app->presentedBefore = app->loop->presented();
    app->snapshot = "{\"frames\": " + std::to_string(n) + ", \"drawn\": " + std::to_string(drawn) +
                    ", \"meanMs\": " + std::to_string(n > 0 ? app->workTotalMs / n : 0.0) +
                    ", \"maxMs\": " + std::to_string(app->workMaxMs) + ", \"clock\": \"" +
                    (app->onTimer ? "timer" : "animation") + "\"}";
    app->workFrames = 0;
    app->workTotalMs = app->workMaxMs = 0.0;
    return app->snapshot.c_str();
}

// Holds the page's clock (true) or lets it run again; while held, only fivelanes_step
// runs frames, so a test sees the same frames on every run.
EMSCRIPTEN_KEEPALIVE void fivelanes_hold(int held) {
    if (app == nullptr) return;
    app->held = held != 0;
    app->lastTime = -1.0;
}

// Runs `frames` frames of `dt` seconds each, drawing every one.
EMSCRIPTEN_KEEPALIVE void fivelanes_step(int frames, double dt) {
    if (app == nullptr || !app->firstDrawn) return;
    for (int i = 0; i < frames; ++i)
        RunFrame(dt);
}

// Fills `frames` interleaved stereo samples for Web Audio; returns the buffer.
EMSCRIPTEN_KEEPALIVE float* fivelanes_mix(int frames) {
    if (app == nullptr || frames <= 0) return nullptr;
    app->audio.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    if (app->mixer) app->mixer->Mix(app->audio.data(), static_cast<std::size_t>(frames));
    return app->audio.data();
}

// The text of the last run's replay (window.fivelanes.lastReplay()), or null.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_last_replay() {
    if (app == nullptr) return nullptr;
    const platform::StoreRead read = app->files.Read(kReplayName, kMaxReplayBytes);
    if (read.status != platform::StoreRead::Status::Ok) return nullptr;
    app->snapshot = read.text;
    return app->snapshot.c_str();
}

// What the page's own layer shows (window.fivelanes.frontend()): the options screen, the
// focus ring, the settings and the replay link, as JSON.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_frontend() {
    if (app == nullptr) return "null";
    nlohmann::json doc;
    nlohmann::json options;
    options["open"] = app->options.open();
    options["selected"] = app->options.selected();
    options["capturing"] = app->options.capturing();
    options["rows"] = nlohmann::json::array();
    for (int row = 0; row < app->options.rowCount(); ++row) {
        const platform::CanvasRect r = app->options.RowRect(row);
        options["rows"].push_back(
            {{"label", app->options.RowLabel(row, app->settings)}, {"rect", {r.x, r.y, r.w, r.h}}});
    }
    doc["options"] = options;
    const platform::FocusTarget* focus =
        app->input.focus().ringVisible() ? app->input.focus().current() : nullptr;
    const platform::GameObject* focused = focus != nullptr ? focus->object.get() : nullptr;
    doc["focus"] = focused != nullptr ? nlohmann::json(focused->path()) : nlohmann::json();
    doc["settings"] = nlohmann::json::parse(frontend::FrontendSettingsJson(app->settings));
    doc["replayLink"] = app->replayLink;
    app->snapshot = doc.dump();
    return app->snapshot.c_str();
}

// The phone turned: upright, the page shows its "turn your phone" screen and a run in
// progress pauses, as when the page goes away; turned back, the game comes back paused.
EMSCRIPTEN_KEEPALIVE void fivelanes_page_turned(int upright) {
    if (app == nullptr) return;
    if (upright != 0) {
        GoAway();
    } else {
        ComeBack();
        if (app->loop) app->loop->InvalidatePicture(); // what the canvas shows is old
    }
}

// The page is being left (pagehide): save now, the tab may be gone in a moment.
EMSCRIPTEN_KEEPALIVE void fivelanes_page_hidden() {
    GoAway();
}

} // extern "C"

namespace {

// The start after main, a step a task: between two, the browser paints and answers a
// tap, and no one task holds the page for long.
void Start(void*) {
    platform::Engine& eng = engine();
    std::vector<platform::LoadError> errors;
    switch (app->startStep++) {
    case 0:
        // The clips' places now, the sounds and songs after the first frame (LaterWork).
        app->mixer = std::make_unique<platform::Mixer>(app->sounds);
        app->mixer->SetMuted(app->settings.mute);
        app->songs = std::make_unique<frontend::LateSongs>(app->sounds, *app->mixer);
        app->songs->Load(eng.assets());
        eng.SetAudioOutput(app->songs.get());
        Mark("fivelanes-sounds");
        break;
    case 1: {
        // The first scene read (its load reports what is wrong with it), the others later.
        const std::vector<std::string>& scenes = eng.assets().BuildScenes(&errors);
        if (!scenes.empty()) {
            app->firstScene = scenes.front();
            std::vector<platform::LoadError> again;
            eng.assets().Scene(app->firstScene, again);
        }
        Mark("fivelanes-read");
        break;
    }
    case 2: {
        // The splash, the first scene of the build.
        eng.LoadSceneNow(0, &errors); // what went wrong is in `errors`
        Mark("fivelanes-scene");
        // The sprites the splash names (its load checked them), the rest after the first
        // frame.
        const std::set<std::string> firstSprites = eng.assets().NamedSprites();
        app->spriteLoad = std::make_unique<platform::SpriteBankLoad>(
            eng.assets(), app->settings.palette, &firstSprites);
        break;
    }
    case 3: {
        const double until = emscripten_get_now() + kLaterMs;
        while (!app->spriteLoad->done() && emscripten_get_now() < until)
            app->spriteLoad->Step(1, app->spriteErrors);
        if (!app->spriteLoad->done()) {
            app->startStep = 3; // more of them in the next task
            break;
        }
        errors.swap(app->spriteErrors);
        if (app->sprites.Take(*app->spriteLoad, errors)) {
            app->spriteLoad.reset();
            app->spritesPartial = true;
            errors.clear();
        } else {
            const std::set<std::string> firstSprites = eng.assets().NamedSprites();
            LoadSprites(&firstSprites); // warns, and falls back to the normal palette
            errors.clear();
        }
        Mark("fivelanes-sprites");
        break;
    }
    case 4:
        if (!app->page.canvas.Create(kCanvas)) {
            Warn("this browser has no WebGL");
            return;
        }
        app->page.canvas.SetIntegerScale(app->settings.integerScale);

        emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
        emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
        emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
        emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
        Mark("fivelanes-canvas");
        break;
    default:
        // The first frame at once rather than at the next animation frame; the page's
        // clock runs the next ones.
        RunFrame(1.0 / 60.0);
        Wake();
        return;
    }
    for (const auto& e : errors)
        Warn(e.message);
    emscripten_async_call(Start, nullptr, 0);
}

} // namespace

int main() {
    Mark("fivelanes-main");
    app = new WebApp();
    frontend::BootOptions boot;
    boot.builtInAssets = "/assets"; // packed into the page's data file
    boot.warnings = std::make_shared<platform::ConsoleWarnings>();
    app->session = std::make_unique<frontend::GameSession>(boot);
    platform::Engine& eng = engine();
    eng.store().Open(std::make_unique<platform::WebStoreFiles>());
    web::AttachBoards(eng);

    eng.network().SetProbe(platform::MakeBrowserNetworkProbe());
    auto ads =
        std::make_unique<platform::SimulatedAds>([] { return engine().network().reachability(); },
                                                 platform::SimulatedAds::Timing{1.5, 5.0, false});
    app->ads = ads.get();
    eng.ads().SetBackend(std::move(ads));
    app->loop = std::make_unique<frontend::FrameLoop>(
        frontend::FrameParts{eng, app->sprites, app->ads, app->input, app->options, app->settings,
                             app->page, app->page, app->page, [](const std::string& request) {
                                 if (request == "options")
                                     OpenOptions();
                                 else
                                     Warn("the page has no \"" + request + "\" screen");
                             }});
    app->router = std::make_unique<frontend::InputRouter>(
        frontend::RoutingParts{eng, app->input, app->settings, &app->options, app->ads, app->host});
    app->page.loop = app->loop.get();
    eng.ui().SetAdOverlay(app->ads);
    eng.SetAddressOpener(std::make_shared<platform::NewTabOpener>());
    // A page cannot close itself: scenes hide what would quit.
    eng.SetCanQuit(false);

    app->settings = frontend::LoadFrontendSettings(app->files, kSettingsName, Warn);
    app->input.SetSettings(&app->settings);
    eng.SetReduceMotion(app->settings.reduceMotion);
    // Every run played here is kept beside the store, for its download link.
    app->recorder =
        std::make_unique<frontend::ReplayRecorder>(eng, [](const frontend::Replay& run) {
            const std::string text = frontend::WriteReplay(run);
            // With a boards server at the page's origin, the run goes there too.
            web::SubmitRunToBoards(run.scene, text);
            const std::string error = app->files.Replace(kReplayName, text, "", "");
            if (!error.empty()) {
                Warn("cannot keep the run's replay: " + error);
                return;
            }
            app->replayScene = run.scene;
        });
    Mark("fivelanes-boot");
    emscripten_async_call(Start, nullptr, 0);
    return 0;
}
