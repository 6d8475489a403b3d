#pragma once
// References to named assets that scene files set: sprites, clips, the mixer, templates.

#include <string>

namespace platform {

struct TemplateDef;

// Named assets set from scene files. An empty one is valid and does nothing when shown
// or played.
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
    // Where a sprite bank last found it (SpriteBank::Find checks it is still so): the
    // draw list looks every sprite up after every frame.
    mutable int bankIndex = -1;
};

struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// The audio mixer (there is one, "Master"); a field of this kind names it.
struct MixerRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// A template to copy into the scene. `def` is resolved while the scene file loads.
struct TemplateRef {
    std::string name;
    const TemplateDef* def = nullptr;
    bool empty() const { return def == nullptr; }
};

} // namespace platform
