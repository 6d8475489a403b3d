/*
 * Turns keys, pad buttons and pointer presses into changes of the settings passed in, and draws
 * the rows that show them. Key, Pad and Press lead to Change, which alters the settings and
 * returns an Effect for the caller to carry out; nothing here switches the window or the sound
 * itself. Row numbers index shown_, which Arrange rebuilds from all_ when the layout changes, so a
 * row number holds only for the current layout. RowRect serves both drawing and hit testing, which
 * keeps the two in step. While capturing_ is set, the next key becomes a binding instead of a
 * command.
 */
#include "frontend/common/OptionsScreen.h"

#include "platform/render/SpriteBank.h"

namespace frontend {

namespace {

constexpr float kRowHeight = 30.0f;
constexpr float kPanelWidth = 820.0f;
constexpr float kPanelX = (platform::kCanvasWidth - kPanelWidth) * 0.5f;
constexpr float kRowsTop = 80.0f; // below the title
constexpr int kTextSize = 22;
// Laid out for a finger: rows a thumb hits (88 canvas px are 48 CSS px on a phone 390 px
// tall), two to a line below Close, in text of 4 canvas px a font pixel.
constexpr float kTouchRow = 96.0f;
constexpr float kTouchGap = 12.0f;
constexpr float kTouchPanelWidth = 1120.0f;
constexpr float kTouchTop = 84.0f; // below the title
constexpr int kTouchTextSize = 36;

const platform::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
const platform::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const platform::Color kDim{0.75f, 0.8f, 0.85f, 1.0f};
const platform::Color kHighlight{1.0f, 0.85f, 0.3f, 1.0f};

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

// An empty list reads "-", so that an action without a key still shows something after its label.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out.empty() ? "-" : out;
}

// A negative sprite index stands for a sprite that was not found, and nothing is drawn for it.
void AddQuad(platform::DrawList& list, int sprite, const platform::CanvasRect& dest,
             const platform::Color& tint) {
    if (sprite < 0) return;
    platform::DrawItem item;
    item.kind = platform::DrawItem::Kind::Quad;
    item.sprite = sprite;
    item.dest = dest;
    item.tint = tint;
    list.items.push_back(std::move(item));
}

void AddText(platform::DrawList& list, std::string text, const platform::CanvasRect& dest, int size,
             const platform::Color& color, platform::TextAlign align) {
    platform::DrawItem item;
    item.kind = platform::DrawItem::Kind::Text;
    item.text = std::move(text);
    item.dest = dest;
    item.size = size;
    item.tint = color;
    item.align = align;
    list.items.push_back(std::move(item));
}

} // namespace

const std::vector<std::string>& OptionsScreen::Palettes() {
    static const std::vector<std::string> kPalettes = {"", "deuteranopia", "protanopia",
                                                       "tritanopia"};
    return kPalettes;
}

// Relies on the actions being numbered from 0 to kActionCount - 1 without gaps.
std::vector<Action> OptionsScreen::AllActions() {
    std::vector<Action> all;
    for (std::size_t i = 0; i < kActionCount; ++i)
        all.push_back(static_cast<Action>(i));
    return all;
}

OptionsScreen::OptionsScreen(const std::vector<Action>& actions) {
    using K = Row::Kind;
    all_ = {{K::Fullscreen}, {K::IntegerScale}, {K::Palette},
            {K::Mute},       {K::ReduceMotion}, {K::Vibration}};
    for (Action a : actions)
        all_.push_back({K::Binding, a});
    // Close has to stay the last entry: Arrange finds it at all_.size() - 1.
    all_.push_back({K::Reset});
    all_.push_back({K::Close});
    Arrange();
}

void OptionsScreen::Arrange() {
    using K = Row::Kind;
    shown_.clear();
    if (touch_) shown_.push_back(all_.size() - 1); // Close, where a thumb finds it first
    // The touch layout leaves out the bindings, Reset and the second Close, which makes 7 rows:
    // Close and the six settings.
    for (std::size_t i = 0; i < all_.size(); ++i) {
        const K kind = all_[i].kind;
        if (touch_ && (kind == K::Binding || kind == K::Reset || kind == K::Close)) continue;
        shown_.push_back(i);
    }
    // A shorter layout could leave the selection past its end, where RowAt would read outside
    // shown_.
    if (selected_ >= rowCount()) selected_ = 0;
}

void OptionsScreen::SetTouchFirst(bool touch) {
    if (touch == touch_) return;
    touch_ = touch;
    // A capture belongs to a row of the old layout, and the same number may mean another row in
    // the new one, so both start over.
    capturing_ = false;
    selected_ = 0;
    Arrange();
}

void OptionsScreen::Open() {
    open_ = true;
    capturing_ = false;
    selected_ = 0;
}

platform::CanvasRect OptionsScreen::Panel() const {
    if (touch_) {
        // Close has a line of its own and the other rows go two to a line, rounded up. With 7 rows
        // that is (7 - 1 + 1) / 2 = 3 lines, and h is 84 + 96 + 16 + 3 * 108 + 8 = 528.
        const float lines = static_cast<float>((rowCount() - 1 + 1) / 2);
        const float h = kTouchTop + kTouchRow + 16.0f + lines * (kTouchRow + kTouchGap) + 8.0f;
        return {(platform::kCanvasWidth - kTouchPanelWidth) * 0.5f,
                (platform::kCanvasHeight - h) * 0.5f, kTouchPanelWidth, h};
    }
    // The 110 is the 80 above the rows (kRowsTop) and a margin of 30 below them.
    const float h = static_cast<float>(rowCount()) * kRowHeight + 110.0f;
    return {kPanelX, (platform::kCanvasHeight - h) * 0.5f, kPanelWidth, h};
}

platform::CanvasRect OptionsScreen::RowRect(int row) const {
    const platform::CanvasRect p = Panel();
    if (touch_) {
        if (row == 0) return {p.x + 20.0f, p.y + kTouchTop, p.w - 40.0f, kTouchRow};
        const int i = row - 1;
        // Three margins of 20 (left, middle, right) leave (1120 - 60) / 2 = 530 for each column.
        // Row 2 has i = 1 and so starts 20 + 550 = 570 from the panel's left edge and ends 20
        // short of the right one.
        const float w = (p.w - 60.0f) * 0.5f;
        return {p.x + 20.0f + static_cast<float>(i % 2) * (w + 20.0f),
                p.y + kTouchTop + kTouchRow + 16.0f +
                    static_cast<float>(i / 2) * (kTouchRow + kTouchGap),
                w, kTouchRow};
    }
    return {kPanelX + 20.0f, p.y + kRowsTop + static_cast<float>(row) * kRowHeight,
            kPanelWidth - 40.0f, kRowHeight};
}

std::string OptionsScreen::RowLabel(int row, const FrontendSettings& s) const {
    if (row < 0 || row >= rowCount()) return {};
    const Row& r = RowAt(row);
    switch (r.kind) {
    case Row::Kind::Fullscreen:
        return "Fullscreen: " + OnOff(s.fullscreen);
    case Row::Kind::IntegerScale:
        return "Integer scale: " + OnOff(s.integerScale);
    case Row::Kind::Palette:
        return "Colour-blind palette: " + (s.palette.empty() ? std::string("Off") : s.palette);
    case Row::Kind::Mute:
        return "Mute: " + OnOff(s.mute);
    case Row::Kind::ReduceMotion:
        return "Reduce motion: " + OnOff(s.reduceMotion);
    case Row::Kind::Vibration:
        return "Vibration: " + OnOff(s.vibration);
    case Row::Kind::Reset:
        return "Reset the bindings";
    case Row::Kind::Close:
        return "Close";
    case Row::Kind::Binding:
        break;
    }
    const Binding& b = s.binding(r.action);
    std::string text = std::string(ActionLabel(r.action)) + ": ";
    // Only the selected row can be capturing, since Change starts a capture and Key later binds to
    // selected_.
    if (capturing_ && row == selected_) return text + "press a key (Escape cancels)";
    text += Join(b.keys);
    if (!b.pad.empty()) text += "  |  pad: " + Join(b.pad);
    return text;
}

// Row must be a valid index of shown_, as RowAt does not check it. A binding row changes nothing
// yet: it starts a capture and returns None, and the Bindings effect comes with the key that
// follows.
OptionsScreen::Effect OptionsScreen::Change(int row, FrontendSettings& s) {
    switch (RowAt(row).kind) {
    case Row::Kind::Fullscreen:
        s.fullscreen = !s.fullscreen;
        return Effect::Fullscreen;
    case Row::Kind::IntegerScale:
        s.integerScale = !s.integerScale;
        return Effect::IntegerScale;
    case Row::Kind::Palette: {
        const auto& all = Palettes();
        std::size_t i = 0;
        // A palette name not in the list ends with i = 4, and (4 + 1) % 4 = 1 picks the entry
        // after "", just as if the palette had been off. The last entry, i = 3, wraps to 0.
        while (i < all.size() && all[i] != s.palette)
            ++i;
        s.palette = all[(i + 1) % all.size()];
        return Effect::Palette;
    }
    case Row::Kind::Mute:
        s.mute = !s.mute;
        return Effect::Mute;
    case Row::Kind::ReduceMotion:
        s.reduceMotion = !s.reduceMotion;
        return Effect::ReduceMotion;
    case Row::Kind::Vibration:
        s.vibration = !s.vibration;
        return Effect::Vibration;
    case Row::Kind::Reset:
        s.bindings = FrontendSettings::DefaultBindings();
        return Effect::Bindings;
    case Row::Kind::Close:
        Close();
        return Effect::Close;
    case Row::Kind::Binding:
        break;
    }
    capturing_ = true;
    return Effect::None;
}

OptionsScreen::Effect OptionsScreen::Key(const std::string& name, FrontendSettings& s) {
    if (!open_) return Effect::None;
    // A key in hand: the bindings' rows come back.
    SetTouchFirst(false);
    // Read after the layout may have changed, so that the wrapping below uses the rows now shown.
    // Coming from the touch layout the selection is back at 0, and a first Down lands on row 1.
    const int rows = rowCount();
    if (capturing_) {
        // The capture ends with whichever key comes, so Escape here cancels only the capture and
        // leaves the screen open. Up, F1 or Return are bound like other keys instead of doing
        // their usual work.
        capturing_ = false;
        if (name == "Escape") return Effect::None;
        Binding& b = s.binding(RowAt(selected_).action);
        // Backspace clears the row: an action may be left to the pad or the pointer.
        if (name == "Backspace")
            b.keys.clear();
        else
            b.keys = {name};
        return Effect::Bindings;
    }
    if (name == "Escape" || name == "F1") {
        Close();
        return Effect::Close;
    }
    // Adding rows before the remainder keeps the result from going negative: from row 0 of 7 it
    // gives 6.
    if (name == "Up" || name == "Shift+Tab") selected_ = (selected_ + rows - 1) % rows;
    if (name == "Down" || name == "Tab") selected_ = (selected_ + 1) % rows;
    if (name == "Return" || name == "Space" || name == "Keypad Enter") return Change(selected_, s);
    return Effect::None;
}

OptionsScreen::Effect OptionsScreen::Pad(const std::string& button, FrontendSettings& s) {
    // Buttons are ignored during a capture; passed on to Key, the "a" button would be bound as the
    // key "Return".
    if (!open_ || capturing_) return Effect::None;
    SetTouchFirst(false);
    if (button == "dpup") return Key("Up", s);
    if (button == "dpdown") return Key("Down", s);
    if (button == "a") return Key("Return", s);
    if (button == "b" || button == "back" || button == "start") return Key("Escape", s);
    return Effect::None;
}

OptionsScreen::Effect OptionsScreen::Press(float x, float y, FrontendSettings& s) {
    if (!open_) return Effect::None;
    // A press drops a pending capture, and the row hit below may start a new one.
    capturing_ = false;
    for (int row = 0; row < rowCount(); ++row) {
        const platform::CanvasRect r = RowRect(row);
        // Left and top edges count, right and bottom ones do not, so a point on the border of two
        // touching rows belongs to one of them.
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            selected_ = row;
            return Change(row, s);
        }
    }
    // A press outside the panel closes it, as a player expects of a dialog.
    const platform::CanvasRect p = Panel();
    if (x < p.x || x >= p.x + p.w || y < p.y || y >= p.y + p.h) {
        Close();
        return Effect::Close;
    }
    return Effect::None;
}

void OptionsScreen::AppendTo(platform::DrawList& list, const platform::SpriteBank& sprites,
                             const FrontendSettings& s) const {
    if (!open_) return;
    const int white = sprites.white();
    const int panel = sprites.Find("panel");
    // Items are drawn in the order they are appended: the shade over the game, then the panel,
    // then the rows.
    AddQuad(list, white, {0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight}, kShade);
    const platform::CanvasRect p = Panel();
    // Without a "panel" sprite a plain dark quad takes its place; the sprite itself is tinted
    // white, which leaves its colours as they are.
    AddQuad(list, panel >= 0 ? panel : white, p,
            panel >= 0 ? kText : platform::Color{0.15f, 0.2f, 0.25f, 1.0f});
    AddText(list, "Options", {p.x, p.y + 20.0f, p.w, 44.0f}, 36, kText,
            platform::TextAlign::Center);
    for (int row = 0; row < rowCount(); ++row) {
        const platform::CanvasRect r = RowRect(row);
        const bool sel = row == selected_;
        if (sel) AddQuad(list, white, r, {1.0f, 1.0f, 1.0f, 0.18f});
        if (touch_) AddQuad(list, white, r, {1.0f, 1.0f, 1.0f, 0.1f}); // a thumb's target
        AddText(list, RowLabel(row, s), {r.x + 12.0f, r.y, r.w - 24.0f, r.h},
                touch_ ? kTouchTextSize : kTextSize,
                sel ? kHighlight : (RowAt(row).kind == Row::Kind::Binding ? kDim : kText),
                touch_ ? platform::TextAlign::Center : platform::TextAlign::Left);
    }
}

} // namespace frontend
