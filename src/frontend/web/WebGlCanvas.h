#pragma once
// The page's WebGL 1 canvas: the context on the page's <canvas> (html5.h), its drawing
// buffer, and the shared GLES2 drawing (frontend/gles2) into it.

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

    // Sizes the drawing buffer to the element's size. The game's pixels are drawn at
    // 1280x720 or the largest whole multiple of it that the device's pixels hold, and the
    // page's CSS (object-fit: contain, pixelated) scales that to the element: every art
    // pixel is the same square of drawn pixels, however uneven the phone's own scale. With
    // the integer scale on, the buffer is the element's device pixels and the canvas is
    // drawn at a whole multiple of them, letterboxed inside.
    void Resize();
    // A point of the element (CSS pixels from its top left) as canvas pixels, y down.
    platform::Vec2 ToCanvas(double cssX, double cssY) const;
    int width() const { return width_; }
    int height() const { return height_; }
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
    int maxSide_ = 4096;         // the largest buffer side the browser draws
    platform::Letterbox box_;    // the canvas in the drawing buffer
    platform::Letterbox input_;  // the canvas in the element, in CSS pixels
    const char* selector_ = "#canvas";
    bool integerScale_ = false;
};

} // namespace web
