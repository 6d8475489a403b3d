#pragma once
// What the screen shows after a frame: quads and text runs in canvas pixels, the one
// picture every front end draws.

#include "platform/core/Handles.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Component;
class Engine;
class GameObject;
class SpriteBank;
class SimulatedAds;

// The reference canvas every front end letterboxes into its window.
inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// A rectangle of the canvas in pixels: origin at the top left, y growing downwards (as
// renderers count; touches and `press` count y upwards from the bottom).
struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// A rectangle of a sprite frame's own pixels (origin top left).
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

enum class TextAlign { Left, Center, Right };

// One entry: a sprite quad, or a text run that ExpandQuads lays out in the game's font.
struct DrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    // Quad: a sprite of the bank (index), one of its frames, the part of the frame to
    // draw (w == 0: the whole frame), where it lands, tint and flips. A nine-slice
    // sprite stretched to `dest` is one item; ExpandQuads cuts it into its pieces.
    int sprite = -1;
    int frame = 0;
    PixelRect src;
    CanvasRect dest;
    Color tint;
    bool flipX = false;
    bool flipY = false;
    // Text: the string (UTF-8), its size in canvas pixels as the scene gives it, colour
    // (tint), alignment inside `dest`.
    std::string text;
    int size = 0;
    TextAlign align = TextAlign::Center;
    // Where it comes from: the object (none for the ads' overlay) and, in the world, the
    // sorting order it was drawn by.
    ObjectRef object;
    std::int32_t order = 0;
};

// Where a press lands: a button or slider of the UI (active in the hierarchy, whether or
// not it takes presses now) or a part of the ads' overlay, with its rect, the hit area
// the shared hit test uses. Tests find and measure targets by these.
struct HitArea {
    enum class Kind { Button, Slider, AdClose, Banner };
    Kind kind = Kind::Button;
    ObjectRef object; // none for the ads' overlay
    CanvasRect rect;
    bool clickable = false; // a press there clicks or drags now
};

struct DrawList {
    std::vector<DrawItem> items;   // back to front
    std::vector<HitArea> hitAreas; // in drawing order: the topmost last
    std::size_t worldEnd = 0;      // items [0, worldEnd) are the world, then the UI
    std::size_t overlayBegin = 0;  // items from here on are the ads' overlay (none: size)
    Color clear{0.0f, 0.0f, 0.0f, 1.0f};
    // Storage the build reuses from frame to frame.
    struct Pending {
        std::int64_t order = 0; // world: sorting order, then creation (object id, then
        std::uint64_t seq = 0;  // the component's place on it)
        const Component* component = nullptr;
        GameObject* object = nullptr;
        CanvasRect rect; // UI
    };
    std::vector<Pending> pendingWorld, pendingUi;
    void Clear() {
        items.clear();
        hitAreas.clear();
        worldEnd = overlayBegin = 0;
    }
};

// A quad ready for a renderer: every text run laid out in glyphs and every nine-slice
// cut, each piece with its source pixels within one frame of one sprite.
struct ExpandedQuad {
    int sprite = -1;
    int frame = 0;
    PixelRect src;   // never empty
    CanvasRect dest; // canvas pixels, y down
    Color tint;
    bool flipX = false;
    bool flipY = false;
    friend bool operator==(const ExpandedQuad&, const ExpandedQuad&) = default;
};

// Builds the draw list of the engine's active scene (world through the "MainCamera",
// UI in hierarchy order, then the overlay of `ads` when given), reusing `out`'s storage.
void BuildDrawList(Engine& engine, const SpriteBank& sprites, const SimulatedAds* ads,
                   DrawList& out);

// Appends the renderer's quads for `list` to `out` (cleared first), in drawing order.
void ExpandQuads(const DrawList& list, const SpriteBank& sprites, std::vector<ExpandedQuad>& out);

// One art pixel in canvas pixels: nine-slice borders keep this size however far the
// middle stretches.
inline constexpr float kArtPixel = 4.0f;

// The canvas pixels per font pixel that a text run draws at: the font's scale for its
// size, one step smaller at a time while the wrapped text is taller than its rect.
int DrawnTextScale(const DrawItem& text, const SpriteBank& sprites);

// The draw list as JSON text (the headless `draw` command), documented in docs/scenes.md.
std::string DrawListJson(const DrawList& list, const SpriteBank& sprites);

} // namespace platform
