/*
 * Builds the main camera's view and converts points between world and canvas with it.
 * MainCameraView adds ShakeOffset's result to the centre, so whatever is converted through that
 * view moves with the shake.
 */
#include "platform/render/CameraView.h"

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"

#include <cmath>

namespace platform {

float CameraView::pixelsPerUnit() const {
    // On the 720 pixel high canvas a half-height of 1.2 gives 360 / 1.2 = 300 pixels a unit, so a
    // point one unit above the centre lands at y = 60.
    return kCanvasHeight * 0.5f / halfHeight;
}

Vec2 CameraView::ToCanvas(const Vec3& world) const {
    const float ppu = pixelsPerUnit();
    return {kCanvasWidth * 0.5f + (world.x - centre.x) * ppu,
            kCanvasHeight * 0.5f - (world.y - centre.y) * ppu};
}

Vec2 CameraView::ToWorld(const Vec2& canvas) const {
    const float ppu = pixelsPerUnit();
    return {centre.x + (canvas.x - kCanvasWidth * 0.5f) / ppu,
            centre.y - (canvas.y - kCanvasHeight * 0.5f) / ppu};
}

Vec2 ShakeOffset(const Camera& camera, const Animator* animator, double now) {
    if (animator == nullptr || animator->lastTriggerTime() < 0.0) return {};
    float strength = 0.0f, length = 0.0f;
    if (animator->lastTrigger() == "shake") {
        strength = camera.shakeStrength;
        length = camera.shakeTime;
    } else if (animator->lastTrigger() == "shake2") {
        strength = camera.shake2Strength;
        length = camera.shake2Time;
    } else {
        return {};
    }
    const double t = now - animator->lastTriggerTime();
    // The length test also keeps the division below away from zero. A trigger time later than now
    // gives no shake.
    if (!(length > 0.0f) || t < 0.0 || t >= length) return {};
    // A jitter of two unrelated rates under a linear fall-off: it starts at full
    // strength, reads the same at the same time on every machine, and is 0 at the end.
    const double left = 1.0 - t / length;
    // With strength 0.08 and length 0.3, halfway at t = 0.15 the amplitude is 0.04.
    const double amp = strength * left;
    constexpr double kTwoPi = 6.283185307179586;
    return {static_cast<float>(amp * std::sin(kTwoPi * 23.0 * t + 0.7)),
            static_cast<float>(amp * std::cos(kTwoPi * 31.0 * t))};
}

CameraView MainCameraView(const Engine& engine) {
    CameraView view;
    GameObject* object = engine.FindWithTag("MainCamera").get();
    const Camera* camera = object != nullptr ? object->GetComponent<Camera>() : nullptr;
    // A size that is not above zero falls back to the default view, because pixelsPerUnit divides
    // by it.
    if (camera == nullptr || !camera->enabled() || !(camera->size > 0.0f)) return view;
    view.found = true;
    view.halfHeight = camera->size;
    const Vec3 p = object->position();
    if (!engine.reduceMotion())
        view.shake =
            ShakeOffset(*camera, object->GetComponent<Animator>(), engine.levelTimeExact());
    view.centre = {p.x + view.shake.x, p.y + view.shake.y};
    return view;
}

} // namespace platform
