#pragma once
// The frame every front end runs, written once: the front end's input, the engine's frame
// (held while the options screen is open), the host's requests, then the picture (the
// draw list of the game, its ads, the focus ring and the options screen, expanded into
// quads and handed to the canvas). A front end supplies what differs: its clock (the
// real time `dt` of each frame), its input source, its canvas and its audio device.

#include "frontend/common/FrontendInput.h"
#include "frontend/common/FrontendSettings.h"
#include "frontend/common/OptionsScreen.h"
#include "frontend/common/ShownPicture.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class SimulatedAds;
class SpriteBank;
} // namespace platform

namespace frontend {

// Where the events come from: a window's queue, a page's pads (its other events come by
// callbacks between frames). Hands them to the shared input and the options screen.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // The events since the last frame; false once the front end was closed.
    virtual bool Poll() = 0;
};

// What draws the frame's quads: the desktop's SDL renderer, a GLES2 context.
class Canvas {
  public:
    virtual ~Canvas() = default;
    // Draws `quads` (expanded from `list`, frames of `sprites`) on the list's clear colour
    // and shows them.
    virtual void Present(const platform::DrawList& list,
                         const std::vector<platform::ExpandedQuad>& quads,
                         const platform::SpriteBank& sprites) = 0;
};

// The sound device around the mixer the engine plays into. The engine's frame runs
// inside Lock/Unlock: a device that mixes on a thread of its own holds the mixer so; one
// that is pulled on the main thread (Web Audio) needs nothing.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual void Lock() {}
    virtual void Unlock() {}
};

struct FrameParts {
    platform::Engine& engine;
    const platform::SpriteBank& sprites;
    // The ads back end the front end draws (none: nothing to draw).
    const platform::SimulatedAds* ads = nullptr;
    FrontendInput& input;
    OptionsScreen& options;
    const FrontendSettings& settings;
    InputSource& source;
    Canvas& canvas;
    AudioDevice& audio;
    // The engine's requests of the host ("options", ...), in order, after each frame.
    std::function<void(const std::string&)> onHostRequest;
};

class FrameLoop {
  public:
    explicit FrameLoop(FrameParts parts) : p_(std::move(parts)) {}
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    enum class Result { Drawn, Closed, Quit };
    // One whole frame of `dt` real seconds: the input, Step, and (unless the front end was
    // closed or the game asked to quit) Draw.
    Result Frame(double dt);

    // The game's part of a frame: the engine's frame with the frame's input, unless the
    // options screen or a full-window ad holds it, when only the store's autosave (and
    // the ad's clock) go on; then the host's requests. A run never goes on unseen under
    // an ad that covers it, on any front end, as on a phone.
    void Step(double dt);
    // The engine's requests of the host since the last call, to onHostRequest.
    void HandleHostRequests();

    // The frame's picture, to the canvas when it differs from the one the canvas shows
    // (true then): a still screen presents nothing, while its engine frames, its time and
    // its sound go on.
    bool Draw();
    // The canvas's picture is gone or has to be drawn again (the window resized, exposed,
    // scaled otherwise): the next Draw presents.
    void InvalidatePicture() { shown_.Invalidate(); }
    // What the canvas shows, and (while a Present runs) the part of it that changed.
    const ShownPicture& shown() const { return shown_; }
    // The draw list of the last Draw, and its quads.
    const platform::DrawList& list() const { return list_; }
    const std::vector<platform::ExpandedQuad>& quads() const { return quads_; }
    // How many frames Draw has made the picture of, and how many of them it handed to the
    // canvas.
    std::uint64_t drawn() const { return drawn_; }
    std::uint64_t presented() const { return presented_; }

  private:
    bool AdShowing() const;

    FrameParts p_;
    platform::DrawList list_;
    std::vector<platform::ExpandedQuad> quads_;
    std::uint64_t drawn_ = 0;
    std::uint64_t presented_ = 0;
    ShownPicture shown_;
};

} // namespace frontend
