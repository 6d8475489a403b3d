#pragma once
// Draws the shared draw list's quads with WebGL 1: one atlas texture of every sprite
// frame, nearest sampling, the canvas letterboxed into the drawing buffer.

#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

#include <cstdint>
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
    void Upload(const platform::SpriteBank& sprites);
    void Draw(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear);

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Place {
        int x = 0, y = 0;
    };
    bool BuildProgram();

    int context_ = 0;
    unsigned program_ = 0, buffer_ = 0, texture_ = 0;
    int attrPos_ = -1, attrUv_ = -1, attrColor_ = -1;
    int atlasWidth_ = 1, atlasHeight_ = 1;
    std::uint32_t generation_ = 0;
    bool uploaded_ = false;
    std::vector<std::size_t> firstFrame_; // per sheet: index of its frame 0 in places_
    std::vector<Place> places_;
    std::vector<Vertex> vertices_;
    int width_ = 1, height_ = 1; // drawing buffer pixels
    platform::Letterbox box_;
    const char* selector_ = "#canvas";
    bool integerScale_ = false;
};

} // namespace web
