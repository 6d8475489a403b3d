#include "platform/render/DrawList.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/render/Animator.h"
#include "platform/render/CameraView.h"
#include "platform/render/SpriteBank.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// How a button's image shows its state: greyed out while it takes no clicks, darker
// while the pointer holds it down.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
// A layer repeats at most this often across the view (a tiny sprite would otherwise ask
// for thousands of quads).
constexpr int kMaxTiles = 64;

// Rounds to the nearest whole pixel inline (std::round is a library call on the base
// x86-64 instruction set, and the draw list rounds four times per sprite).
float Whole(float v) {
    if (!(v > -1e7f && v < 1e7f)) return v; // far off the canvas, or not a number
    const float r = static_cast<float>(static_cast<std::int32_t>(v + (v >= 0.0f ? 0.5f : -0.5f)));
    return r;
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool OffCanvas(const CanvasRect& r) {
    return r.x >= kCanvasWidth || r.y >= kCanvasHeight || r.x + r.w <= 0.0f || r.y + r.h <= 0.0f;
}

TextAlign AlignOf(const std::string& align) {
    if (align == "left") return TextAlign::Left;
    if (align == "right") return TextAlign::Right;
    return TextAlign::Center;
}

bool Flashing(const SpriteRenderer& r, double now) {
    const Animator* a = r.flashAnimator.get();
    if (a == nullptr || a->lastTriggerTime() < 0.0) return false;
    if (!r.flashTrigger.empty() && a->lastTrigger() != r.flashTrigger) return false;
    const double t = now - a->lastTriggerTime();
    return t >= 0.0 && t < r.flashTime;
}

DrawItem& Push(DrawList& out) {
    out.items.emplace_back();
    return out.items.back();
}

// A layer that covers an edge of the canvas while the view stands still (a backdrop)
// goes on covering it while the camera shakes: it reaches past that edge by the shake,
// so no band of the clear colour opens there. Repeating layers fill the width anyway.
void CoverEdgesThroughShake(CanvasRect& dest, const CameraView& view, float ppu, bool sideways) {
    // How far the shake moved it (canvas y grows downwards, world y upwards).
    const float dx = Whole(view.shake.x * ppu), dy = Whole(view.shake.y * ppu);
    auto cover = [](float& start, float& size, float moved, float edge) {
        float from = start, to = start + size;
        if (from + moved <= 0.0f && from > 0.0f) from = 0.0f;
        if (to + moved >= edge && to < edge) to = edge;
        start = from;
        size = to - from;
    };
    cover(dest.y, dest.h, -dy, kCanvasHeight);
    if (sideways) cover(dest.x, dest.w, dx, kCanvasWidth);
}

void AddWorldSprite(DrawList& out, const SpriteBank& sprites, const CameraView& view,
                    const GameObject& object, const SpriteRenderer& r, double now, bool stillness) {
    const int index = sprites.Find(r.sprite);
    if (index < 0) return;
    const SpriteSheet& sheet = sprites.Get(index);
    const float ppu = view.pixelsPerUnit();
    float w = (r.size.x != 0.0f ? r.size.x : sheet.width / sheet.pixelsPerUnit) * ppu;
    float h = (r.size.y != 0.0f ? r.size.y : sheet.height / sheet.pixelsPerUnit) * ppu;
    bool flipX = r.flipX, flipY = r.flipY;
    // A negative size mirrors the sprite, as a negative scale would.
    if (w < 0.0f) {
        w = -w;
        flipX = !flipX;
    }
    if (h < 0.0f) {
        h = -h;
        flipY = !flipY;
    }
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    // The pivot stays on the object's position; a flip mirrors the sprite about it.
    const float px = flipX ? 1.0f - sheet.pivot.x : sheet.pivot.x;
    const float py = flipY ? 1.0f - sheet.pivot.y : sheet.pivot.y;
    const Vec2 at = view.ToCanvas(object.position());
    // On whole canvas pixels: art pixels stay the same size wherever a sprite stands, and
    // sprites laid edge to edge leave no seam.
    const float left = Whole(at.x - px * w), top = Whole(at.y - (1.0f - py) * h);
    CanvasRect dest{left, top, Whole(at.x - px * w + w) - left,
                    Whole(at.y - (1.0f - py) * h + h) - top};
    if (!(dest.w > 0.0f) || !(dest.h > 0.0f)) return;
    const bool repeats = r.scroll != 0.0f || r.tile;
    if (view.shake.x != 0.0f || view.shake.y != 0.0f)
        CoverEdgesThroughShake(dest, view, ppu, !repeats);

    const int sprite = !stillness && Flashing(r, now) && sheet.flash >= 0 ? sheet.flash : index;
    const int frame = sheet.FrameAt(now);
    auto place = [&](DrawItem& item, const CanvasRect& where) {
        item.sprite = sprite;
        item.frame = frame;
        item.dest = where;
        item.tint = r.color;
        item.flipX = flipX;
        item.flipY = flipY;
        item.object = object.ref();
        item.order = r.order;
    };
    if (!repeats) {
        if (OffCanvas(dest)) return;
        place(Push(out), dest);
        return;
    }
    // A repeating layer: shifted by its scroll, then tiled from the left edge of the
    // canvas to the right one.
    if (w < 1.0f) return;
    const double shift = std::fmod(static_cast<double>(r.scroll) * now * ppu, w);
    double x = dest.x + shift;
    x -= std::ceil(x / w) * w; // the first tile starts at or left of the canvas edge
    dest.y = std::round(dest.y);
    for (int i = 0; i < kMaxTiles && x < kCanvasWidth; ++i, x += w) {
        // Whole pixels: tiles side by side leave no seam between them.
        const CanvasRect tile{static_cast<float>(std::floor(x)), dest.y,
                              static_cast<float>(std::floor(x + w) - std::floor(x)), dest.h};
        if (!OffCanvas(tile)) place(Push(out), tile);
    }
}

void AddQuad(DrawList& out, int sprite, const CanvasRect& dest, const Color& tint,
             const GameObject* object) {
    if (sprite < 0 || !(dest.w > 0.0f) || !(dest.h > 0.0f)) return;
    DrawItem& item = Push(out);
    item.sprite = sprite;
    item.dest = dest;
    item.tint = tint;
    if (object != nullptr) item.object = object->ref();
}

void AddText(DrawList& out, const std::string& text, int size, const CanvasRect& dest,
             const Color& tint, TextAlign align, const GameObject* object) {
    if (text.empty() || size <= 0) return;
    DrawItem& item = Push(out);
    item.kind = DrawItem::Kind::Text;
    item.text = text;
    item.size = size;
    item.dest = dest;
    item.tint = tint;
    item.align = align;
    if (object != nullptr) item.object = object->ref();
}

int SpriteOrWhite(const SpriteBank& sprites, const Sprite& sprite) {
    return sprite.empty() ? sprites.white() : sprites.Find(sprite);
}

// The component types the draw list looks for, found once per build: comparing type
// records is cheaper than casting every component.
struct Types {
    explicit Types(const Engine& engine)
        : renderer(engine.RequireType(typeid(SpriteRenderer))),
          image(engine.RequireType(typeid(Image))), text(engine.RequireType(typeid(Text))),
          button(engine.RequireType(typeid(Button))), slider(engine.RequireType(typeid(Slider))) {}
    const TypeInfo* renderer;
    const TypeInfo* image;
    const TypeInfo* text;
    const TypeInfo* button;
    const TypeInfo* slider;
};

void AddUiObject(DrawList& out, const SpriteBank& sprites, const Types& types, const UiInput& input,
                 GameObject& object, const CanvasRect& rect) {
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    const Slider* slider = nullptr;
    for (const auto& c : object.components()) {
        const TypeInfo* t = &c->type();
        if (t == types.image && image == nullptr) image = static_cast<const Image*>(c.get());
        if (t == types.text && text == nullptr) text = static_cast<const Text*>(c.get());
        if (t == types.button && button == nullptr) button = static_cast<const Button*>(c.get());
        if (t == types.slider && slider == nullptr) slider = static_cast<const Slider*>(c.get());
    }
    Color state{};
    if (button != nullptr) {
        if (!button->enabled() || !button->interactable)
            state = kDisabledTint;
        else if (input.pressed().get() == &object)
            state = kPressedTint;
    }
    if (image != nullptr && image->enabled())
        AddQuad(out, SpriteOrWhite(sprites, image->sprite), rect, Mul(image->color, state),
                &object);
    if (slider != nullptr && slider->enabled()) {
        // Where a press finds it (UiInput), so a press on the knob takes it as it is.
        const CanvasRect knob = SliderKnob(*slider, rect);
        const float centre = knob.x + knob.w * 0.5f;
        if (!slider->fill.empty())
            AddQuad(out, sprites.Find(slider->fill), {rect.x, rect.y, centre - rect.x, rect.h},
                    Color{}, &object);
        AddQuad(out, SpriteOrWhite(sprites, slider->handle), knob, Color{}, &object);
    }
    if (text != nullptr && text->enabled())
        AddText(out, text->text, text->size, rect, text->color, AlignOf(text->align), &object);
    if (button != nullptr || slider != nullptr) {
        const bool clickable = button != nullptr && button->enabled() && button->interactable;
        const bool draggable = slider != nullptr && slider->enabled();
        // The hit test takes a clickable button before a slider on the same object.
        const bool asButton = button != nullptr && (clickable || !draggable);
        out.hitAreas.push_back({asButton ? HitArea::Kind::Button : HitArea::Kind::Slider,
                                object.ref(), rect, clickable || draggable});
    }
}

void AddAdOverlay(DrawList& out, const SpriteBank& sprites, const SimulatedAds& ads,
                  const UiInput& input) {
    const int white = sprites.white();
    if (!ads.banners().empty()) {
        const CanvasRect b = AdOverlay::Banner();
        AddQuad(out, white, b, {0.12f, 0.12f, 0.14f, 1.0f}, nullptr);
        AddQuad(out, white, {b.x + 4, b.y + 4, b.w - 8, b.h - 8}, {0.93f, 0.93f, 0.9f, 1.0f},
                nullptr);
        AddText(out, "Test ad: banner", 28, b, {0.2f, 0.2f, 0.25f, 1.0f}, TextAlign::Center,
                nullptr);
        if (!ads.showing()) out.hitAreas.push_back({HitArea::Kind::Banner, {}, b, true});
    }
    if (ads.showing()) {
        AddQuad(out, white, CanvasBounds(), {0.02f, 0.02f, 0.05f, 0.92f}, nullptr);
        const CanvasRect w = AdOverlay::Window();
        AddQuad(out, white, w, {0.93f, 0.93f, 0.9f, 1.0f}, nullptr);
        AddText(out, AdOverlay::Title(ads), 44, {w.x, w.y + 120, w.w, 80},
                {0.12f, 0.12f, 0.16f, 1.0f}, TextAlign::Center, nullptr);
        AddText(out, AdOverlay::Countdown(ads), 32, {w.x, w.y + 300, w.w, 60},
                {0.3f, 0.3f, 0.36f, 1.0f}, TextAlign::Center, nullptr);
        const CanvasRect c = AdOverlay::CloseButton();
        const Color base{0.85f, 0.2f, 0.25f, 1.0f};
        AddQuad(out, white, c, input.closePressed() ? Mul(base, kPressedTint) : base, nullptr);
        AddText(out, "X", 44, c, Color{}, TextAlign::Center, nullptr);
        out.hitAreas.push_back({HitArea::Kind::AdClose, {}, c, true});
    }
}

} // namespace

void BuildDrawList(Engine& engine, const SpriteBank& sprites, const SimulatedAds* ads,
                   DrawList& out) {
    out.Clear();
    out.pendingWorld.clear();
    out.pendingUi.clear();
    const double now = engine.levelTimeExact();
    const CameraView view = MainCameraView(engine);
    const Types types{engine};
    // One walk over the active objects finds both: the world's renderers, to be sorted,
    // and the UI in hierarchy order with its rects.
    VisitActive(engine, view, [&](GameObject& object, const CanvasRect* rect) {
        if (rect != nullptr) out.pendingUi.push_back({0, 0, nullptr, &object, *rect});
        if (!view.found) return;
        std::uint64_t place = 0;
        for (const auto& c : object.components()) {
            ++place;
            if (&c->type() != types.renderer || !c->enabled()) continue;
            out.pendingWorld.push_back({static_cast<const SpriteRenderer&>(*c).order,
                                        object.id() * 64 + std::min<std::uint64_t>(place, 63),
                                        c.get(),
                                        &object,
                                        {}});
        }
    });
    std::sort(out.pendingWorld.begin(), out.pendingWorld.end(),
              [](const DrawList::Pending& a, const DrawList::Pending& b) {
                  return a.order != b.order ? a.order < b.order : a.seq < b.seq;
              });
    for (const auto& p : out.pendingWorld)
        AddWorldSprite(out, sprites, view, *p.object,
                       *static_cast<const SpriteRenderer*>(p.component), now,
                       engine.reduceMotion());
    out.worldEnd = out.items.size();
    for (const auto& p : out.pendingUi)
        AddUiObject(out, sprites, types, engine.ui(), *p.object, p.rect);
    out.overlayBegin = out.items.size();
    if (ads != nullptr) AddAdOverlay(out, sprites, *ads, engine.ui());
}

// ---- Expanding items into quads ---------------------------------------------------------

namespace {

void Emit(std::vector<ExpandedQuad>& out, const DrawItem& item, const PixelRect& src,
          const CanvasRect& dest) {
    if (src.w <= 0 || src.h <= 0 || !(dest.w > 0.0f) || !(dest.h > 0.0f)) return;
    out.push_back({item.sprite, item.frame, src, dest, item.tint, item.flipX, item.flipY});
}

// A nine-slice: corners at their art size, edges stretched one way, the middle both.
void EmitNineSlice(std::vector<ExpandedQuad>& out, const DrawItem& item, const SpriteSheet& s) {
    const CanvasRect& d = item.dest;
    float l = s.slice[0] * kArtPixel, t = s.slice[1] * kArtPixel;
    float r = s.slice[2] * kArtPixel, b = s.slice[3] * kArtPixel;
    // Borders that do not fit shrink together.
    if (l + r > d.w && l + r > 0.0f) {
        const float k = d.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > d.h && t + b > 0.0f) {
        const float k = d.h / (t + b);
        t *= k;
        b *= k;
    }
    const int sx[4] = {0, s.slice[0], s.width - s.slice[2], s.width};
    const int sy[4] = {0, s.slice[1], s.height - s.slice[3], s.height};
    const float dx[4] = {d.x, d.x + l, d.x + d.w - r, d.x + d.w};
    const float dy[4] = {d.y, d.y + t, d.y + d.h - b, d.y + d.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Emit(out, item, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                 {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
}

// Code points of `text`; bytes that are not UTF-8 read as the fallback glyph.
void CodePoints(const std::string& text, std::uint32_t fallback, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t extra = c < 0x80           ? 0
                                  : (c >> 5) == 0x6  ? 1
                                  : (c >> 4) == 0xe  ? 2
                                  : (c >> 3) == 0x1e ? 3
                                                     : 4;
        std::uint32_t cp = extra == 0 ? c : (c & (0x3fu >> extra));
        bool ok = extra < 4;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            ok = i + k < text.size() && (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
            if (ok) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
        }
        out.push_back(ok ? cp : fallback);
        i += ok ? extra + 1 : 1;
    }
}

struct Line {
    std::size_t begin, end; // code points [begin, end)
    int width;              // font pixels
};

const Glyph* GlyphOf(const Font& font, std::uint32_t cp) {
    const Glyph* g = font.Find(cp);
    return g != nullptr ? g : font.Find(font.fallback);
}

int Advance(const Font& font, std::uint32_t cp) {
    const Glyph* g = GlyphOf(font, cp);
    return g != nullptr ? g->advance : 0;
}

// Breaks the text into lines at newlines, and at blanks where a line would be wider than
// `maxWidth` font pixels (a word wider than that stays whole).
void BreakLines(const Font& font, const std::vector<std::uint32_t>& cps, int maxWidth,
                std::vector<Line>& lines) {
    lines.clear();
    std::size_t start = 0;
    while (start <= cps.size()) {
        std::size_t end = start;
        while (end < cps.size() && cps[end] != '\n')
            ++end;
        // [start, end) is one paragraph; wrap it.
        std::size_t lineBegin = start;
        int width = 0;
        std::size_t lastBlank = std::string::npos;
        int widthAtBlank = 0;
        for (std::size_t i = start; i < end; ++i) {
            const int adv = Advance(font, cps[i]);
            if (cps[i] == ' ') {
                lastBlank = i;
                widthAtBlank = width;
            }
            if (maxWidth > 0 && width + adv - font.spacing > maxWidth &&
                lastBlank != std::string::npos && lastBlank > lineBegin) {
                lines.push_back({lineBegin, lastBlank, widthAtBlank - font.spacing});
                lineBegin = lastBlank + 1;
                width = 0;
                for (std::size_t k = lineBegin; k <= i; ++k)
                    width += Advance(font, cps[k]);
                lastBlank = std::string::npos;
                continue;
            }
            width += adv;
        }
        lines.push_back({lineBegin, end, std::max(0, width - font.spacing)});
        start = end + 1;
    }
}

// Font pixels from the top of the first line to the baseline of the last: the descenders
// of the last line hang below the box that is centred in the rect and fitted to it.
int TextHeight(const Font& font, int lines) {
    return lines * (font.height + font.lineGap) - font.lineGap - (font.height - font.baseline);
}

// The font's own scale for the size, made smaller while the wrapped text is taller than
// its rect; `lines` holds the text broken at that scale.
int FitScale(const Font& font, const DrawItem& item, const std::vector<std::uint32_t>& cps,
             std::vector<Line>& lines) {
    const CanvasRect& d = item.dest;
    int scale = font.ScaleFor(item.size);
    for (;;) {
        BreakLines(font, cps, static_cast<int>(std::floor(d.w / scale)), lines);
        const int tall = TextHeight(font, static_cast<int>(lines.size())) * scale;
        if (scale == 1 || tall <= d.h) break;
        --scale;
    }
    return scale;
}

void EmitText(std::vector<ExpandedQuad>& out, const DrawItem& item, const Font& font,
              std::vector<std::uint32_t>& cps, std::vector<Line>& lines) {
    if (font.sheet < 0 || font.height <= 0) return;
    CodePoints(item.text, font.fallback, cps);
    const CanvasRect& d = item.dest;
    const int scale = FitScale(font, item, cps, lines);
    const float tall = static_cast<float>(TextHeight(font, static_cast<int>(lines.size())) * scale);
    float y = std::round(d.y + (d.h - tall) * 0.5f);
    for (const Line& line : lines) {
        const float wide = static_cast<float>(line.width * scale);
        float x = item.align == TextAlign::Left    ? d.x
                  : item.align == TextAlign::Right ? d.x + d.w - wide
                                                   : d.x + (d.w - wide) * 0.5f;
        x = std::round(x);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = GlyphOf(font, cps[i]);
            if (g == nullptr) continue;
            if (g->ink)
                out.push_back({font.sheet,
                               0,
                               g->src,
                               {x, y, static_cast<float>(g->src.w * scale),
                                static_cast<float>(g->src.h * scale)},
                               item.tint,
                               false,
                               false});
            x += static_cast<float>(g->advance * scale);
        }
        y += static_cast<float>((font.height + font.lineGap) * scale);
    }
}

} // namespace

int DrawnTextScale(const DrawItem& text, const SpriteBank& sprites) {
    const Font& font = sprites.font();
    if (font.height <= 0) return 0;
    std::vector<std::uint32_t> cps;
    std::vector<Line> lines;
    CodePoints(text.text, font.fallback, cps);
    return FitScale(font, text, cps, lines);
}

void ExpandQuads(const DrawList& list, const SpriteBank& sprites, std::vector<ExpandedQuad>& out) {
    out.clear();
    std::vector<std::uint32_t> cps;
    std::vector<Line> lines;
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Text) {
            EmitText(out, item, sprites.font(), cps, lines);
            continue;
        }
        if (item.sprite < 0 || static_cast<std::size_t>(item.sprite) >= sprites.size()) continue;
        const SpriteSheet& sheet = sprites.Get(item.sprite);
        if (item.frame < 0 || static_cast<std::size_t>(item.frame) >= sheet.frames.size()) continue;
        const bool whole = item.src.w <= 0 || item.src.h <= 0;
        if (whole && sheet.nineSlice()) {
            EmitNineSlice(out, item, sheet);
            continue;
        }
        Emit(out, item, whole ? PixelRect{0, 0, sheet.width, sheet.height} : item.src, item.dest);
    }
}

// ---- JSON ------------------------------------------------------------------------------

namespace {

// Floats as the shortest decimals that read back as them, so the JSON stays diffable.
double Num(float f) {
    return std::strtod(ShortestDecimal(f).c_str(), nullptr);
}

nlohmann::ordered_json Rect(const CanvasRect& r) {
    return {Num(r.x), Num(r.y), Num(r.w), Num(r.h)};
}

nlohmann::ordered_json Rgba(const Color& c) {
    return {Num(c.r), Num(c.g), Num(c.b), Num(c.a)};
}

const char* AlignName(TextAlign a) {
    return a == TextAlign::Left ? "left" : a == TextAlign::Right ? "right" : "center";
}

const char* LayerOf(const DrawList& list, std::size_t i) {
    return i < list.worldEnd ? "world" : i < list.overlayBegin ? "ui" : "overlay";
}

} // namespace

std::string DrawListJson(const DrawList& list, const SpriteBank& sprites) {
    using nlohmann::ordered_json;
    ordered_json items = ordered_json::array();
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        ordered_json j;
        j["layer"] = LayerOf(list, i);
        const GameObject* object = item.object.get();
        j["object"] = object != nullptr ? ordered_json(object->path()) : ordered_json(nullptr);
        if (item.kind == DrawItem::Kind::Text) {
            j["kind"] = "text";
            j["text"] = item.text;
            j["size"] = item.size;
            j["scale"] = DrawnTextScale(item, sprites);
            j["align"] = AlignName(item.align);
        } else {
            j["kind"] = "quad";
            const bool known =
                item.sprite >= 0 && static_cast<std::size_t>(item.sprite) < sprites.size();
            j["sprite"] =
                known ? ordered_json(sprites.Get(item.sprite).name) : ordered_json(nullptr);
            j["frame"] = item.frame;
            if (item.src.w > 0 && item.src.h > 0)
                j["src"] = {item.src.x, item.src.y, item.src.w, item.src.h};
            if (i < list.worldEnd) j["order"] = item.order;
            j["flipX"] = item.flipX;
            j["flipY"] = item.flipY;
        }
        j["dest"] = Rect(item.dest);
        j["tint"] = Rgba(item.tint);
        items.push_back(std::move(j));
    }
    ordered_json root;
    root["canvas"] = {static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)};
    root["clear"] = Rgba(list.clear);
    root["worldEnd"] = list.worldEnd;
    root["overlayBegin"] = list.overlayBegin;
    root["items"] = std::move(items);
    ordered_json areas = ordered_json::array();
    for (const HitArea& area : list.hitAreas) {
        static const char* const kKinds[] = {"button", "slider", "adClose", "banner"};
        const GameObject* object = area.object.get();
        areas.push_back(
            {{"object", object != nullptr ? ordered_json(object->path()) : ordered_json(nullptr)},
             {"kind", kKinds[static_cast<int>(area.kind)]},
             {"rect", Rect(area.rect)},
             {"clickable", area.clickable}});
    }
    root["hitAreas"] = std::move(areas);
    return root.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace platform
