/*
 * Converts UI rects, whose y runs up, into canvas pixels, whose y runs down, and fits the canvas
 * into a window. The tree walk in the header feeds each PlaceRect result to the children as their
 * parent rect. Fit works out a Letterbox's scale and offsets, and the conversions in both
 * directions then rely on those alone.
 */
#include "platform/ui/Layout.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// A 200x100 rect with anchor and pivot (0.5, 0.5) and pos (0, 50) in the 1280x720 canvas has its
// pivot at (640, 310), so its top left is (540, 260).
CanvasRect PlaceRect(const UiRect& rect, const CanvasRect& parent) {
    const float anchorX = parent.x + rect.anchor.x * parent.w;
    const float anchorY = parent.y + (1.0f - rect.anchor.y) * parent.h;
    const float pivotX = anchorX + rect.pos.x;
    const float pivotY = anchorY - rect.pos.y;
    return {pivotX - rect.pivot.x * rect.size.x, pivotY - (1.0f - rect.pivot.y) * rect.size.y,
            rect.size.x, rect.size.y};
}

namespace detail {
const TypeInfo* RendererType(const Engine& engine) {
    return engine.RequireType(typeid(SpriteRenderer));
}

bool IsWorldObject(const GameObject& object, const TypeInfo* renderer) {
    for (const auto& c : object.components())
        if (&c->type() == renderer) return true;
    return false;
}
} // namespace detail

int WholeCanvasMultiple(float deviceWidth, float deviceHeight) {
    // Written as a negated test so that NaN is turned away too.
    if (!(deviceWidth > 0.0f) || !(deviceHeight > 0.0f)) return 1;
    // A hair of slack: a device pixel ratio such as 2.625 leaves 3839.9 for 3840.
    const float fits = std::min(deviceWidth / kCanvasWidth, deviceHeight / kCanvasHeight) + 1e-3f;
    return std::max(1, std::min(16, static_cast<int>(std::floor(fits))));
}

Letterbox Letterbox::Fit(float windowWidth, float windowHeight, bool integerScale) {
    Letterbox box;
    if (!(windowWidth > 0.0f) || !(windowHeight > 0.0f)) return box;
    float scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
    // Below 1 the scale stays fractional, as floor would give 0 and WindowToCanvas divides by it.
    // A 1920x1080 window goes from 1.5 to 1, with offsets 320 and 180.
    if (integerScale && scale >= 1.0f) scale = std::floor(scale);
    box.scale = scale;
    box.offsetX = (windowWidth - kCanvasWidth * scale) * 0.5f;
    box.offsetY = (windowHeight - kCanvasHeight * scale) * 0.5f;
    return box;
}

Vec2 Letterbox::WindowToCanvas(const Vec2& window) const {
    return {(window.x - offsetX) / scale, (window.y - offsetY) / scale};
}

Vec2 Letterbox::CanvasToWindow(const Vec2& canvas) const {
    return {offsetX + canvas.x * scale, offsetY + canvas.y * scale};
}

CanvasRect Letterbox::viewport() const {
    return {offsetX, offsetY, kCanvasWidth * scale, kCanvasHeight * scale};
}

} // namespace platform
