/*
 * Runs one front-end frame: it polls the source, steps the game or only what goes on while the
 * game is held, then builds the picture and presents it if it changed. A closed source ends the
 * frame before the step, and a quit request ends it before the drawing.
 */
#include "frontend/common/FrameLoop.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteBank.h"

namespace frontend {

bool FrameLoop::AdShowing() const {
    return p_.ads != nullptr && p_.ads->showing().has_value();
}

FrameLoop::Result FrameLoop::Frame(double dt) {
    if (!p_.source.Poll()) return Result::Closed;
    Step(dt);
    if (p_.engine.quitRequested()) return Result::Quit;
    Draw();
    return Result::Drawn;
}

void FrameLoop::Step(double dt) {
    platform::Engine& engine = p_.engine;
    if (AdShowing()) {
        // The ad's own clock and the store's autosave go on.
        engine.ads().Tick(dt);
        engine.store().Tick();
        // Host requests are not taken on this path; that waits for a step without an ad.
        return;
    }
    if (p_.options.open()) {
        // The game waits under its options; the autosave goes on.
        engine.store().Tick();
    } else {
        // Skipped while the options are open, so queued touches wait until the game steps again.
        p_.input.BeforeFrame(engine);
        p_.audio.Lock();
        engine.Frame(dt);
        p_.audio.Unlock();
    }
    HandleHostRequests();
}

void FrameLoop::HandleHostRequests() {
    for (const std::string& request : p_.engine.TakeHostRequests())
        if (p_.onHostRequest) p_.onHostRequest(request);
}

bool FrameLoop::Draw() {
    platform::BuildDrawList(p_.engine, p_.sprites, p_.ads, list_);
    p_.input.AppendFocusRing(p_.engine, p_.sprites, list_, AdShowing() || p_.options.open());
    p_.options.AppendTo(list_, p_.sprites, p_.settings);
    platform::ExpandQuads(list_, p_.sprites, quads_);
    ++drawn_;
    if (!shown_.Changed(quads_, list_.clear, p_.sprites.generation())) return false;
    p_.canvas.Present(list_, quads_, p_.sprites);
    ++presented_;
    return true;
}

} // namespace frontend
