#pragma once
// Draws the shared draw list's quads with OpenGL ES 2 (WebGL 1 in the browser): one atlas
// texture of every sprite frame, nearest sampling, the 1280x720 canvas letterboxed into
// the drawing buffer. Knows nothing of where the context comes from: the page makes it
// with html5.h (frontend/web/WebGlCanvas), a phone's shell with EGL or its own view.

#include "platform/render/DrawList.h"
#include "platform/ui/Layout.h"

#include <cstdint>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace gles2 {

class GlesDrawing {
  public:
    // The shaders, the vertex buffer and the atlas texture, in the current context; false
    // when the program does not link.
    bool Init();

    // Packs every frame of the bank into the atlas again when the bank changed.
    void Upload(const platform::SpriteBank& sprites);
    // Draws into the current context's drawing buffer of `width` x `height` pixels: black
    // bars, the canvas area at `box` in the list's clear colour, the quads over it. With
    // `only` (canvas pixels), a buffer that kept its last picture has just that part of
    // the canvas drawn again (a pixel's margin round it): the rest is as it was.
    void Draw(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
              int width, int height, const platform::Letterbox& box,
              const platform::CanvasRect* only = nullptr);

  private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Place {
        int x = 0, y = 0;
    };
    bool BuildProgram();

    unsigned program_ = 0, buffer_ = 0, texture_ = 0;
    int attrPos_ = -1, attrUv_ = -1, attrColor_ = -1;
    int atlasWidth_ = 1, atlasHeight_ = 1;
    std::uint32_t generation_ = 0;
    bool uploaded_ = false;
    std::vector<std::size_t> firstFrame_; // per sheet: index of its frame 0 in places_
    std::vector<Place> places_;
    std::vector<Vertex> vertices_;
};

} // namespace gles2
