/*
 * Runs the options list as a small state machine over the open flag, the selected row and the
 * capture flag. Key and Press both end in Change, which edits the caller's settings in place, and
 * Pad only translates buttons into key names for Key. The returned Effect tells the caller what
 * changed; nothing is applied or saved here. AppendTo draws from the same row rectangles that
 * Press tests, so what is seen and what is hit agree.
 */
#include "frontend/sdl/OptionsScreen.h"

#include "platform/render/SpriteBank.h"

namespace desktop {

namespace {

// Rows 0 to 3 are matched by number in RowLabel and Change, so a new switch needs a case in both
// as well as a higher count here.
constexpr int kSwitchRows = 4; // fullscreen, integer scale, palette, mute
constexpr int kBindingRows = static_cast<int>(kActionCount);
// The later rows follow from the counts: with 10 actions the bindings take rows 4 to 13, reset is
// 14, close is 15 and kRows is 16.
constexpr int kResetRow = kSwitchRows + kBindingRows;
constexpr int kCloseRow = kResetRow + 1;
constexpr int kRows = kCloseRow + 1;

constexpr float kRowHeight = 30.0f;
constexpr float kPanelWidth = 820.0f;
// The extra 110 is 80 above the first row for the title and 30 below the last; 16 rows would give
// a height of 590.
constexpr float kPanelHeight = kRows * kRowHeight + 110.0f;
constexpr float kPanelX = (platform::kCanvasWidth - kPanelWidth) * 0.5f;
constexpr float kPanelY = (platform::kCanvasHeight - kPanelHeight) * 0.5f;
constexpr float kRowsY = kPanelY + 80.0f;
constexpr int kTextSize = 22;

const platform::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
const platform::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const platform::Color kDim{0.75f, 0.8f, 0.85f, 1.0f};
const platform::Color kHighlight{1.0f, 0.85f, 0.3f, 1.0f};

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    // An action without keys shows a dash, so its row does not look cut off.
    return out.empty() ? "-" : out;
}

void AddQuad(platform::DrawList& list, int sprite, const platform::CanvasRect& dest,
             const platform::Color& tint) {
    // A negative index means the sprite was not found, and the quad is left out.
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
    // The empty name stands for no palette variant, which RowLabel shows as "Off". Change steps
    // through this order.
    static const std::vector<std::string> kPalettes = {"", "deuteranopia", "protanopia",
                                                       "tritanopia"};
    return kPalettes;
}

// Each opening starts at the top row with no capture pending, wherever the last one ended.
void OptionsScreen::Open() {
    open_ = true;
    capturing_ = false;
    selected_ = 0;
}

int OptionsScreen::rowCount() const {
    return kRows;
}

platform::CanvasRect OptionsScreen::RowRect(int row) const {
    return {kPanelX + 20.0f, kRowsY + static_cast<float>(row) * kRowHeight, kPanelWidth - 40.0f,
            kRowHeight};
}

std::string OptionsScreen::RowLabel(int row, const DesktopSettings& s) const {
    switch (row) {
    case 0:
        return "Fullscreen: " + OnOff(s.fullscreen);
    case 1:
        return "Integer scale: " + OnOff(s.integerScale);
    case 2:
        return "Colour-blind palette: " + (s.palette.empty() ? std::string("Off") : s.palette);
    case 3:
        return "Mute: " + OnOff(s.mute);
    case kResetRow:
        return "Reset the bindings";
    case kCloseRow:
        return "Close";
    default:
        break;
    }
    // The rows left over are the bindings, in the order of the Action values: row 4 is action 0.
    const auto action = static_cast<Action>(row - kSwitchRows);
    const Binding& b = s.binding(action);
    std::string text = std::string(ActionLabel(action)) + ": ";
    // The prompt replaces the key names just on the row being captured, so the other bindings stay
    // readable meanwhile.
    if (capturing_ && row == selected_) return text + "press a key (Escape cancels)";
    text += Join(b.keys);
    if (!b.pad.empty()) text += "  |  pad: " + Join(b.pad);
    return text;
}

// Callers must pass the selected row: the default case only starts a capture, and Key later binds
// to selected_, not to this argument.
OptionsScreen::Effect OptionsScreen::Change(int row, DesktopSettings& s) {
    switch (row) {
    case 0:
        s.fullscreen = !s.fullscreen;
        return Effect::Fullscreen;
    case 1:
        s.integerScale = !s.integerScale;
        return Effect::IntegerScale;
    case 2: {
        const auto& all = Palettes();
        std::size_t i = 0;
        // A palette name not in the list leaves i at 4, and (4 + 1) % 4 picks entry 1, as if it
        // had been "Off". From the last entry, (3 + 1) % 4 returns to "Off".
        while (i < all.size() && all[i] != s.palette)
            ++i;
        s.palette = all[(i + 1) % all.size()];
        return Effect::Palette;
    }
    case 3:
        s.mute = !s.mute;
        return Effect::Mute;
    case kResetRow:
        s.bindings = DesktopSettings::DefaultBindings();
        return Effect::Bindings;
    case kCloseRow:
        Close();
        return Effect::Close;
    default:
        capturing_ = true;
        return Effect::None;
    }
}

OptionsScreen::Effect OptionsScreen::Key(const std::string& name, DesktopSettings& s) {
    if (!open_) return Effect::None;
    if (capturing_) {
        // One key ends the capture whatever it is. Escape is tested first, so it cancels without
        // closing the screen and cannot be bound here.
        capturing_ = false;
        if (name == "Escape") return Effect::None;
        // The index is in range because capturing starts only on a binding row and selected_ does
        // not move during a capture. A new key replaces the row's whole key list; the pad list is
        // untouched.
        Binding& b = s.binding(static_cast<Action>(selected_ - kSwitchRows));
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
    // Adding kRows - 1 steps back without going negative, so Up from row 0 wraps to the close row.
    if (name == "Up" || name == "Shift+Tab") selected_ = (selected_ + kRows - 1) % kRows;
    if (name == "Down" || name == "Tab") selected_ = (selected_ + 1) % kRows;
    if (name == "Return" || name == "Space" || name == "Keypad Enter") return Change(selected_, s);
    return Effect::None;
}

OptionsScreen::Effect OptionsScreen::Pad(const std::string& button, DesktopSettings& s) {
    // Without the capture test, a pad button would pass through Key and be bound as the key it
    // stands for: "a" would bind "Return".
    if (!open_ || capturing_) return Effect::None;
    if (button == "dpup") return Key("Up", s);
    if (button == "dpdown") return Key("Down", s);
    if (button == "a") return Key("Return", s);
    if (button == "b" || button == "back" || button == "start") return Key("Escape", s);
    return Effect::None;
}

OptionsScreen::Effect OptionsScreen::Press(float x, float y, DesktopSettings& s) {
    if (!open_) return Effect::None;
    // A press abandons a pending capture and leaves that binding as it was. Landing on a binding
    // row starts a new capture through Change.
    capturing_ = false;
    for (int row = 0; row < kRows; ++row) {
        const platform::CanvasRect r = RowRect(row);
        // The right and bottom edges are excluded, so a press on the line between two rows hits
        // only the lower one.
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            // Set before Change, since a capture started there binds to the selected row.
            selected_ = row;
            return Change(row, s);
        }
    }
    // A press outside the panel closes it, as a player expects of a dialog.
    if (x < kPanelX || x >= kPanelX + kPanelWidth || y < kPanelY || y >= kPanelY + kPanelHeight) {
        Close();
        return Effect::Close;
    }
    // The title and margins are inside the panel but hit no row, so a press there leaves the
    // screen open.
    return Effect::None;
}

void OptionsScreen::AppendTo(platform::DrawList& list, const platform::SpriteBank& sprites,
                             const DesktopSettings& s) const {
    if (!open_) return;
    const int white = sprites.white();
    const int panel = sprites.Find("panel");
    // Items go in from back to front: the shade over the whole canvas, the panel, the title, then
    // the rows.
    AddQuad(list, white, {0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight}, kShade);
    // Without a "panel" sprite the white one is tinted dark instead, so the white text stays
    // readable.
    AddQuad(list, panel >= 0 ? panel : white, {kPanelX, kPanelY, kPanelWidth, kPanelHeight},
            panel >= 0 ? kText : platform::Color{0.15f, 0.2f, 0.25f, 1.0f});
    AddText(list, "Options", {kPanelX, kPanelY + 20.0f, kPanelWidth, 44.0f}, 36, kText,
            platform::TextAlign::Center);
    for (int row = 0; row < kRows; ++row) {
        const platform::CanvasRect r = RowRect(row);
        const bool sel = row == selected_;
        // Added before the row's label so that the bar lies behind the text.
        if (sel) AddQuad(list, white, r, {1.0f, 1.0f, 1.0f, 0.18f});
        AddText(list, RowLabel(row, s), {r.x + 12.0f, r.y, r.w - 24.0f, r.h}, kTextSize,
                sel ? kHighlight : (row >= kSwitchRows && row < kResetRow ? kDim : kText),
                platform::TextAlign::Left);
    }
}

} // namespace desktop
