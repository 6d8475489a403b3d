#pragma once
// A front end's options screen: fullscreen, integer scale, colour-blind palette, mute
// and the bindings, shown over the game (which keeps its frames paused) and drawn as
// items of the draw list, like everything else on screen. The desktop and the page show
// the same screen; each names the actions it offers.

#include "frontend/common/FrontendSettings.h"
#include "platform/render/DrawList.h"

#include <string>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace frontend {

class OptionsScreen {
  public:
    // What a change asks of the front end.
    enum class Effect {
        None,
        Fullscreen,
        IntegerScale,
        Palette,
        Mute,
        Bindings,
        Close,
        ReduceMotion,
        Vibration
    };

    // The palette variants the colour-blind row cycles through ("" first).
    static const std::vector<std::string>& Palettes();
    // Every action, in order: the rows of bindings a front end shows by default.
    static std::vector<Action> AllActions();

    // One row of bindings for each of `actions`, in that order.
    explicit OptionsScreen(const std::vector<Action>& actions = AllActions());

    bool open() const { return open_; }
    // Laid out for a finger (a phone): Close first, large rows (at least 88 canvas px),
    // and no rows of key and pad bindings until a key or a pad button is used, which
    // brings the full screen back. Kept until changed.
    void SetTouchFirst(bool touch);
    bool touchFirst() const { return touch_; }
    void Open();
    void Close() { open_ = false, capturing_ = false; }
    // Waiting for a key to bind to the selected row.
    bool capturing() const { return capturing_; }

    // Keys by name (SDL's names, modifiers as "Shift+", "Alt+" prefixes). Up/Down move,
    // Enter/Space change the row, Escape closes (or cancels a capture).
    Effect Key(const std::string& name, FrontendSettings& settings);
    // A pad button by name while the screen is open.
    Effect Pad(const std::string& button, FrontendSettings& settings);
    // A pointer press at a canvas pixel (y down).
    Effect Press(float x, float y, FrontendSettings& settings);

    // Appends the screen to the end of the draw list (over the game and its overlay).
    void AppendTo(platform::DrawList& list, const platform::SpriteBank& sprites,
                  const FrontendSettings& settings) const;

    int selected() const { return selected_; }
    int rowCount() const { return static_cast<int>(shown_.size()); }
    // What the row says now, as drawn.
    std::string RowLabel(int row, const FrontendSettings& settings) const;
    // Where the row is on the canvas (pixels, y down).
    platform::CanvasRect RowRect(int row) const;

  private:
    struct Row {
        enum class Kind {
            Fullscreen,
            IntegerScale,
            Palette,
            Mute,
            ReduceMotion,
            Vibration,
            Binding,
            Reset,
            Close
        };
        Kind kind;
        Action action = Action::Count;
    };
    platform::CanvasRect Panel() const;
    Effect Change(int row, FrontendSettings& settings);
    const Row& RowAt(int row) const { return all_[shown_[static_cast<std::size_t>(row)]]; }
    void Arrange();

    std::vector<Row> all_;
    std::vector<std::size_t> shown_; // the rows of `all_` on screen, in order
    bool touch_ = false;
    bool open_ = false;
    bool capturing_ = false;
    int selected_ = 0;
};

} // namespace frontend
