#pragma once
// The page's WebGL 1 canvas: the context on the page's <canvas> (html5.h), its drawing
// buffer sized to the element's CSS size times the device pixel ratio, and the shared
// GLES2 drawing (frontend/gles2) into it.

#include "frontend/gles2/GlesDrawing.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

#include <vector>

namespace platform {
class SpriteBank;
}

namespace web {

class WebGlCanvas {
  public:
    // Creates the WebGL 1 context on the page's canvas; false when the browser has none.
    bool Create(const char* selector);

    // Sizes the drawing buffer to the canvas element's CSS size times the device pixel
    // ratio, so the picture stays sharp on dense screens; returns the letterbox.
    const platform::Letterbox& Resize();
    const platform::Letterbox& letterbox() const { return box_; }
    // Whole multiples of the canvas only (pixel art at its sharpest); takes effect at once.
    void SetIntegerScale(bool on) {
        integerScale_ = on;
        Resize();
    }

    // Packs every frame of the bank into the atlas again when the bank changed.
    void Upload(const platform::SpriteBank& sprites) { drawing_.Upload(sprites); }
    // All of the canvas, or only the part `only` (canvas pixels): the drawing buffer keeps
    // its pixels from one frame to the next.
    void Draw(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
              const platform::CanvasRect* only = nullptr);

  private:
    gles2::GlesDrawing drawing_;
    int context_ = 0;
    int width_ = 1, height_ = 1; // drawing buffer pixels
    platform::Letterbox box_;
    const char* selector_ = "#canvas";
    bool integerScale_ = false;
};

} // namespace web
