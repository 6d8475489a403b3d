/*
 * Puts a WebGL 1 context on a page element and keeps two mappings of the canvas: box_ places it in
 * the drawing buffer for Draw, input_ places it in the element for ToCanvas. Create must succeed
 * before anything is drawn; it finds the size limit and then calls Resize, which sets both
 * mappings and the buffer size together. Resize has to run again whenever the element's size or
 * the pixel ratio changes, or pointer positions and picture drift apart.
 */
#include "frontend/web/WebGlCanvas.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace web {

bool WebGlCanvas::Create(const char* selector) {
    // Only the pointer is kept and every Resize reads it, so the string must outlive this object.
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
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    GLint texture = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &texture);
    // The tightest of the three limits counts, but never less than 1280, so the canvas at a
    // multiple of one passes the check in Resize.
    maxSide_ = std::max(1280, std::min({dims[0], dims[1], texture}));
    Resize();
    return true;
}

void WebGlCanvas::Resize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // An element without a size still gives one pixel, so no later step works with zero.
    const float deviceWidth = static_cast<float>(std::max(1.0, cssWidth * ratio));
    const float deviceHeight = static_cast<float>(std::max(1.0, cssHeight * ratio));
    if (integerScale_) {
        width_ = std::max(1, static_cast<int>(std::lround(deviceWidth)));
        height_ = std::max(1, static_cast<int>(std::lround(deviceHeight)));
        box_ =
            platform::Letterbox::Fit(static_cast<float>(width_), static_cast<float>(height_), true);
        // box_ is in device pixels while pointer events come in CSS pixels: at a ratio of 2, an
        // offset of 100 becomes 50.
        const float css = static_cast<float>(ratio > 0.0 ? ratio : 1.0);
        input_ = {box_.scale / css, box_.offsetX / css, box_.offsetY / css};
    } else {
        // With maxSide_ at 4096, a multiple of 4 needs 5120 pixels across and drops to 3, which
        // needs 3840.
        int multiple = platform::WholeCanvasMultiple(deviceWidth, deviceHeight);
        // No larger than the browser draws: it would quietly shrink a larger buffer.
        while (multiple > 1 && (static_cast<int>(platform::kCanvasWidth) * multiple > maxSide_ ||
                                static_cast<int>(platform::kCanvasHeight) * multiple > maxSide_))
            --multiple;
        width_ = static_cast<int>(platform::kCanvasWidth) * multiple;
        height_ = static_cast<int>(platform::kCanvasHeight) * multiple;
        box_ = {static_cast<float>(multiple), 0.0f, 0.0f};
        // Where object-fit: contain puts the buffer in the element.
        input_ =
            platform::Letterbox::Fit(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    }
    // Resizing a canvas clears its drawing buffer, so the next Draw has to cover the whole canvas,
    // not just a part through `only`.
    emscripten_set_canvas_element_size(selector_, width_, height_);
}

platform::Vec2 WebGlCanvas::ToCanvas(double cssX, double cssY) const {
    return input_.WindowToCanvas({static_cast<float>(cssX), static_cast<float>(cssY)});
}

void WebGlCanvas::Draw(const std::vector<platform::ExpandedQuad>& quads,
                       const platform::Color& clear, const platform::CanvasRect* only) {
    emscripten_webgl_make_context_current(context_);
    drawing_.Draw(quads, clear, width_, height_, box_, only);
}

} // namespace web
