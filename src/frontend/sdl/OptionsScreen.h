#pragma once
// The desktop's options screen: fullscreen, integer scale, colour-blind palette, mute
// and the bindings, shown over the game (which keeps its frames paused) and drawn as
// items of the draw list, like everything else on screen.

#include "frontend/sdl/DesktopSettings.h"
#include "platform/render/DrawList.h"

#include <string>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace desktop {

class OptionsScreen {
  public:
    // What a change asks of the front end.
    enum class Effect { None, Fullscreen, IntegerScale, Palette, Mute, Bindings, Close };

    // The palette variants the colour-blind row cycles through ("" first).
    static const std::vector<std::string>& Palettes();

    bool open() const { return open_; }
    void Open();
    void Close() { open_ = false, capturing_ = false; }
    // Waiting for a key to bind to the selected row.
    bool capturing() const { return capturing_; }

    // Keys by name (SDL's names, modifiers as "Shift+", "Alt+" prefixes). Up/Down move,
    // Enter/Space change the row, Escape closes (or cancels a capture).
    Effect Key(const std::string& name, DesktopSettings& settings);
    // A pad button by name while the screen is open.
    Effect Pad(const std::string& button, DesktopSettings& settings);
    // A pointer press at a canvas pixel (y down).
    Effect Press(float x, float y, DesktopSettings& settings);

    // Appends the screen to the end of the draw list (over the game and its overlay).
    void AppendTo(platform::DrawList& list, const platform::SpriteBank& sprites,
                  const DesktopSettings& settings) const;

    int selected() const { return selected_; }
    int rowCount() const;

  private:
    Effect Change(int row, DesktopSettings& settings);
    platform::CanvasRect RowRect(int row) const;
    std::string RowLabel(int row, const DesktopSettings& settings) const;

    bool open_ = false;
    bool capturing_ = false;
    int selected_ = 0;
};

} // namespace desktop
