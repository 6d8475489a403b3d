#pragma once
// UI layout: object rects to canvas pixels, the UI in drawing order, and the letterbox
// that maps the canvas into a window of any shape and back.

#include "platform/core/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"

namespace platform {

class Engine;

// Where `rect` lands inside `parent` (both canvas pixels, y down). Anchors, pivots and
// offsets count from the bottom left, y up, as scene files write them.
CanvasRect PlaceRect(const UiRect& rect, const CanvasRect& parent);

// The whole canvas.
inline CanvasRect CanvasBounds() {
    return {0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
}

// A touch position (canvas pixels, y up) as canvas pixels, y down, and back.
inline Vec2 TouchToCanvas(const Vec2& touch) {
    return {touch.x, kCanvasHeight - touch.y};
}
inline Vec2 CanvasToTouch(const Vec2& canvas) {
    return {canvas.x, kCanvasHeight - canvas.y};
}

inline bool Contains(const CanvasRect& r, const Vec2& p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// Calls `visit(object, rect)` for every object with a rect that is active in the
// hierarchy, in hierarchy order (parent before children, siblings in order), with its
// canvas rect. A rect nests in the rect of its nearest ancestor that has one; an object
// under a world object (one with a SpriteRenderer and no rect) hangs at that object's
// screen position instead, as in a zero-sized parent rect there; others nest in the canvas.
template <class Visit> void VisitUi(const Engine& engine, const CameraView& view, Visit&& visit);

// The same walk, calling `visit(object, rect)` for every object active in the hierarchy,
// with a null rect for those without one.
template <class Visit>
void VisitActive(const Engine& engine, const CameraView& view, Visit&& visit);

// The letterbox of the canvas in a window: the largest 16:9 area that fits, centred
// (bars left and right, or above and below); `integerScale` keeps whole multiples of
// the canvas when the window allows one, for crisp pixel art.
// The largest whole multiple of the canvas (1280x720) that a surface of that many device
// pixels holds; 1 when it holds less than one canvas.
int WholeCanvasMultiple(float deviceWidth, float deviceHeight);

struct Letterbox {
    float scale = 1.0f;   // window pixels per canvas pixel
    float offsetX = 0.0f; // window pixels left of the canvas area
    float offsetY = 0.0f; // window pixels above it
    static Letterbox Fit(float windowWidth, float windowHeight, bool integerScale = false);
    // Window pixels (y down) to canvas pixels (y down), and back.
    Vec2 WindowToCanvas(const Vec2& window) const;
    Vec2 CanvasToWindow(const Vec2& canvas) const;
    // The canvas area in window pixels.
    CanvasRect viewport() const;
};

// ---- implementation ----------------------------------------------------------------

namespace detail {
const TypeInfo* RendererType(const Engine& engine);
bool IsWorldObject(const GameObject& object, const TypeInfo* renderer);

template <class Visit>
void VisitUiObject(GameObject& object, const CanvasRect& parent, const CameraView& view,
                   const TypeInfo* renderer, Visit& visit) {
    if (!object.activeSelf()) return;
    CanvasRect inner = parent;
    const auto& rect = object.rect();
    if (rect) {
        inner = PlaceRect(*rect, parent);
    } else if (IsWorldObject(object, renderer)) {
        const Vec2 at = view.ToCanvas(object.position());
        inner = {at.x, at.y, 0.0f, 0.0f};
    }
    visit(object, rect ? &inner : nullptr);
    for (GameObject* child : object.children())
        VisitUiObject(*child, inner, view, renderer, visit);
}
} // namespace detail

} // namespace platform

#include "platform/core/Engine.h"

namespace platform {

template <class Visit>
void VisitActive(const Engine& engine, const CameraView& view, Visit&& visit) {
    const CanvasRect canvas = CanvasBounds();
    const TypeInfo* renderer = detail::RendererType(engine);
    for (const auto& object : engine.objects())
        if (object->parent() == nullptr)
            detail::VisitUiObject(*object, canvas, view, renderer, visit);
}

template <class Visit> void VisitUi(const Engine& engine, const CameraView& view, Visit&& visit) {
    VisitActive(engine, view, [&visit](GameObject& object, const CanvasRect* rect) {
        if (rect != nullptr) visit(object, *rect);
    });
}

} // namespace platform
