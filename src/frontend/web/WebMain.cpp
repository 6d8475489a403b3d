// The browser's front end: the game on a WebGL canvas, driven by the page's animation
// frames, with touch, mouse and keys, Web Audio fed from the shared mixer, and the store
// in the browser's storage. The page (shell.html) calls the exported functions below.

#include "frontend/common/Boot.h"
#include "frontend/headless/Snapshot.h"
#include "frontend/web/WebGlCanvas.h"
#include "frontend/web/WebInput.h"
#include "os/web/WebHost.h"
#include "os/web/WebStoreFiles.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadError.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCanvas = "#canvas";

struct WebApp {
    std::unique_ptr<frontend::GameSession> session;
    platform::SimulatedAds* ads = nullptr;
    platform::SpriteBank sprites;
    platform::SoundBank sounds;
    std::unique_ptr<platform::Mixer> mixer;
    platform::DrawList list;
    std::vector<platform::ExpandedQuad> quads;
    web::WebGlCanvas canvas;
    web::WebInput input;
    double lastTime = -1.0;
    bool away = false; // hidden or without focus
    // The cost of the last frame's own work (engine frame, draw list, drawing), ms.
    double lastWorkMs = 0.0;
    // Over the frames since the last reset: their count, total and longest work, ms.
    int workFrames = 0;
    double workTotalMs = 0.0, workMaxMs = 0.0;
    bool firstDrawn = false;
    // Held: the page's clock runs no frames; only step() does (tests, screenshots).
    bool held = false;
    std::string snapshot; // the text snapshot() last returned
    std::vector<float> audio;
};

WebApp* app = nullptr;

platform::Engine& engine() {
    return app->session->engine();
}

void Warn(const std::string& what) {
    engine().Warn(what);
}

// Window pixels (CSS, relative to the canvas) to canvas pixels, y down.
platform::Vec2 ToCanvas(double cssX, double cssY) {
    const double ratio = emscripten_get_device_pixel_ratio();
    return app->canvas.letterbox().WindowToCanvas(
        {static_cast<float>(cssX * ratio), static_cast<float>(cssY * ratio)});
}

// ---- input ------------------------------------------------------------------------

// Touch 0 is the first finger down, until it lifts; other fingers are ignored.
long heldFinger = -1;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const platform::Vec2 at = ToCanvas(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (heldFinger >= 0 || app->input.pointerHeld()) continue;
            heldFinger = t.identifier;
            app->input.PointerDown(at.x, at.y);
        } else if (t.identifier == heldFinger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                app->input.PointerMove(at.x, at.y);
            } else {
                app->input.PointerUp(at.x, at.y, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
                heldFinger = -1;
            }
        }
    }
    return EM_TRUE; // no scrolling, zooming, pull-to-refresh or synthetic mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (heldFinger >= 0) return EM_TRUE;
    const platform::Vec2 at = ToCanvas(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
        app->input.PointerDown(at.x, at.y);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        app->input.PointerMove(at.x, at.y);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0)
        app->input.PointerUp(at.x, at.y);
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat) return EM_FALSE;
    return app->input.KeyDown(engine(), e->code) ? EM_TRUE : EM_FALSE;
}

// ---- lifecycle --------------------------------------------------------------------

// The page went away (hidden, without focus, being left): the store is saved, the sound
// stops, a held pointer lets go and a run in progress opens its pause screen, at once,
// in a frame of no time, so the state is saved paused even if the page never comes back.
void GoAway() {
    if (app == nullptr) return;
    if (app->input.pointerHeld()) {
        app->input.PointerUp(0, 0, true);
        heldFinger = -1;
    }
    if (app->mixer) app->mixer->SetSuspended(true);
    if (!app->away && web::PressOnFocusLoss(engine())) {
        app->input.BeforeFrame(engine());
        engine().Frame(0.0);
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
    if (e->hidden)
        GoAway();
    else
        ComeBack();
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
    app->canvas.Resize();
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
        auto button = [&pad](int n) { return n < pad.numButtons && pad.digitalButton[n] != 0; };
        const double stick = pad.numAxes > 1 ? pad.axis[1] : 0.0; // down is positive
        app->input.Pad(engine(), i, button(12) || stick < -0.5, button(13) || stick > 0.5,
                       button(9));
    }
}

// One frame of the game and its picture: the engine frame, the draw list, the drawing.
void RunFrame(double dt) {
    const double start = emscripten_get_now();
    platform::Engine& eng = engine();
    SamplePads();
    app->input.BeforeFrame(eng);
    eng.Frame(dt);
    for (const std::string& request : eng.TakeHostRequests())
        Warn("the page has no \"" + request + "\" screen");
    if (eng.quitRequested()) eng.store().Save();

    platform::BuildDrawList(eng, app->sprites, app->ads, app->list);
    platform::ExpandQuads(app->list, app->sprites, app->quads);
    app->canvas.Upload(app->sprites);
    app->canvas.Draw(app->quads, app->list.clear);
    app->lastWorkMs = emscripten_get_now() - start;
    app->workFrames += 1;
    app->workTotalMs += app->lastWorkMs;
    app->workMaxMs = std::max(app->workMaxMs, app->lastWorkMs);
    if (!app->firstDrawn) {
        app->firstDrawn = true;
        EM_ASM(performance.mark("fivelanes-first-frame"));
    }
}

EM_BOOL OnAnimationFrame(double timeMs, void*) {
    const double dt = app->lastTime < 0 ? 1.0 / 60.0 : (timeMs - app->lastTime) / 1000.0;
    app->lastTime = timeMs;
    if (!app->held) RunFrame(dt);
    return EM_TRUE;
}

} // namespace

// ---- what the page calls ----------------------------------------------------------

extern "C" {

// The JSON snapshot of the running game (window.fivelanes.snapshot()).
EMSCRIPTEN_KEEPALIVE const char* fivelanes_snapshot() {
    if (app == nullptr) return "null";
    app->snapshot = headless::SnapshotText(headless::BuildSnapshot(engine()));
    return app->snapshot.c_str();
}

// The draw list of the last frame as JSON (window.fivelanes.draw()): where everything is.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_draw() {
    if (app == nullptr) return "null";
    app->snapshot = platform::DrawListJson(app->list, app->sprites);
    return app->snapshot.c_str();
}

// The work of the frames since the last call (count, mean and longest, ms) as JSON, and
// a fresh count from now on.
EMSCRIPTEN_KEEPALIVE const char* fivelanes_frame_stats() {
    if (app == nullptr) return "null";
    const int n = app->workFrames;
    app->snapshot = "{\"frames\": " + std::to_string(n) +
                    ", \"meanMs\": " + std::to_string(n > 0 ? app->workTotalMs / n : 0.0) +
                    ", \"maxMs\": " + std::to_string(app->workMaxMs) + "}";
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
    if (app == nullptr) return;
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

// The page is being left (pagehide): save now, the tab may be gone in a moment.
EMSCRIPTEN_KEEPALIVE void fivelanes_page_hidden() {
    GoAway();
}

} // extern "C"

int main() {
    app = new WebApp();
    frontend::BootOptions boot;
    boot.builtInAssets = "/assets"; // packed into the page's data file
    boot.warnings = std::make_shared<platform::ConsoleWarnings>();
    app->session = std::make_unique<frontend::GameSession>(boot);
    platform::Engine& eng = engine();
    eng.store().Open(std::make_unique<platform::WebStoreFiles>());

    eng.network().SetProbe(platform::MakeBrowserNetworkProbe());
    auto ads =
        std::make_unique<platform::SimulatedAds>([] { return engine().network().reachability(); },
                                                 platform::SimulatedAds::Timing{1.5, 5.0, false});
    app->ads = ads.get();
    eng.ads().SetBackend(std::move(ads));
    eng.ui().SetAdOverlay(app->ads);
    eng.SetAddressOpener(std::make_shared<platform::NewTabOpener>());

    std::vector<platform::LoadError> errors;
    if (!app->sprites.Load(eng.assets(), "", errors))
        for (const auto& e : errors)
            Warn(e.message);
    errors.clear();
    if (!app->sounds.Load(eng.assets(), errors))
        for (const auto& e : errors)
            Warn(e.message);
    app->mixer = std::make_unique<platform::Mixer>(app->sounds);
    eng.SetAudioOutput(app->mixer.get());

    // The splash, the first scene of the build.
    errors.clear();
    if (!eng.LoadSceneNow(0, &errors))
        for (const auto& e : errors)
            Warn(e.message);

    if (!app->canvas.Create(kCanvas)) {
        Warn("this browser has no WebGL");
        return 1;
    }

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

    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
