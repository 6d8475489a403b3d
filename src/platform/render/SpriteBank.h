#pragma once
// Every sprite of the asset folders (and the game's font), decoded once into RGBA
// frames that a front end packs into its atlas.

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetLibrary;
struct LoadError;

// One decoded sprite: all its frames share one size.
struct SpriteSheet {
    std::string name;
    int width = 0;  // pixels of one frame
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames; // RGBA8, row-major, top row first
    float fps = 0.0f;   // frames per second of its animation (0: still)
    bool loop = true;   // after the last frame: again from the first, else hold the last
    Vec2 pivot{0.5f, 0.5f}; // 0..1 of the frame, from the bottom left
    float pixelsPerUnit = 16.0f; // sprite pixels per world unit
    int slice[4] = {0, 0, 0, 0}; // nine-slice borders: left, top, right, bottom (0: none)
    bool nineSlice() const { return slice[0] || slice[1] || slice[2] || slice[3]; }
    // The frame shown `seconds` after the animation started.
    int FrameAt(double seconds) const;
};

// The sprites of every asset folder and the glyphs of the font, decoded by name. The
// palette variant ("" for the normal one, else one of the palette file's variants, such
// as "deuteranopia") recolours every grid sprite at decode time.
class SpriteBank {
  public:
    // Decodes every sprite the folders hold; false with errors (file and place) when any
    // file is bad. Decoding again (another variant) replaces the contents.
    bool Load(const AssetLibrary& assets, std::string_view paletteVariant,
              std::vector<LoadError>& errors);
    int Find(std::string_view name) const; // -1 when absent
    const SpriteSheet& Get(int index) const { return sheets_[static_cast<std::size_t>(index)]; }
    std::size_t size() const { return sheets_.size(); }
    // Bumped at every Load, so a front end knows to rebuild its atlas.
    std::uint32_t generation() const { return generation_; }

  private:
    std::vector<SpriteSheet> sheets_; // sorted by name
    std::uint32_t generation_ = 0;
};

} // namespace platform
