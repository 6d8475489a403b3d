#include "frontend/web/WebGlCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {

bool WebGlCanvas::Create(const char* selector) {
    selector_ = selector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    attrs.premultipliedAlpha = false;
    // Keeps the last frame for screenshots taken between animation frames.
    attrs.preserveDrawingBuffer = true;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // The drawing needs no extension, and turning every one on costs tens of milliseconds
    // before the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    context_ = emscripten_webgl_create_context(selector, &attrs);
    if (context_ <= 0) return false;
    emscripten_webgl_make_context_current(context_);
    if (!drawing_.Init()) return false;
    Resize();
    return true;
}

const platform::Letterbox& WebGlCanvas::Resize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width_ = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height_ = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(selector_, width_, height_);
    box_ = platform::Letterbox::Fit(static_cast<float>(width_), static_cast<float>(height_),
                                    integerScale_);
    return box_;
}

void WebGlCanvas::Draw(const std::vector<platform::ExpandedQuad>& quads,
                       const platform::Color& clear, const platform::CanvasRect* only) {
    emscripten_webgl_make_context_current(context_);
    drawing_.Draw(quads, clear, width_, height_, box_, only);
}

} // namespace web
