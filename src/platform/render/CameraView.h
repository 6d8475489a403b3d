#pragma once
// Where the world lands on the canvas: the "MainCamera"'s view, shake included.

#include "platform/core/Math.h"

namespace platform {

class Animator;
class Camera;
class Engine;

// An orthographic view of the world on the 1280x720 canvas (16:9): the camera's
// position at the canvas centre, its half-height `size` filling half the canvas height.
struct CameraView {
    bool found = false; // false: no active, enabled "MainCamera" (a default view)
    Vec2 centre;        // world point at the canvas centre, shake included
    float halfHeight = 1.2f;
    Vec2 shake; // the shake's share of `centre`

    float pixelsPerUnit() const;
    // Canvas pixels, y down.
    Vec2 ToCanvas(const Vec3& world) const;
    Vec2 ToWorld(const Vec2& canvas) const;
};

// The view of the engine's "MainCamera" as the last frame left it.
CameraView MainCameraView(const Engine& engine);

// The shake offset (world units) `now` seconds of level time into the level, from the
// camera's Animator's last trigger: none unless that was "shake" or "shake2" and its
// time has not run out; it shrinks to nothing over that time.
Vec2 ShakeOffset(const Camera& camera, const Animator* animator, double now);

} // namespace platform
