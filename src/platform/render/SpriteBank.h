#pragma once
// Every sprite of the asset folders (and the game's font), decoded once into RGBA
// frames that a front end packs into its atlas.

#include "platform/assets/Assets.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class AssetLibrary;
struct LoadError;
class SpriteBankLoad;

// One decoded sprite: all its frames share one size.
struct SpriteSheet {
    std::string name;
    int width = 0; // pixels of one frame
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames; // RGBA8, row-major, top row first
    float fps = 0.0f;                              // frames per second of its animation (0: still)
    bool loop = true;            // after the last frame: again from the first, else hold the last
    Vec2 pivot{0.5f, 0.5f};      // 0..1 of the frame, from the bottom left
    float pixelsPerUnit = 16.0f; // sprite pixels per world unit
    int slice[4] = {0, 0, 0, 0}; // nine-slice borders: left, top, right, bottom (0: none)
    bool nineSlice() const { return slice[0] || slice[1] || slice[2] || slice[3]; }
    // The frame shown `seconds` after the animation started.
    int FrameAt(double seconds) const;
    // The same frames as a white silhouette (alpha kept), which a hit flash draws; -1
    // for sheets that have none (the font, the silhouettes themselves).
    int flash = -1;
};

// One glyph of the font: where it sits in the font's sheet and how far the pen moves
// after it (its width plus the font's spacing), in font pixels.
struct Glyph {
    PixelRect src;
    int advance = 0;
    bool ink = false; // false: nothing to draw (a blank)
};

// The game's pixel font: glyph grids of one height, cut from one sheet of the bank.
struct Font {
    int sheet = -1; // the bank's sheet holding every glyph (-1: no font loaded)
    int height = 0;
    int baseline = 0;                                // rows from the top to the baseline
    int spacing = 1;                                 // font pixels between glyphs
    int lineGap = 0;                                 // font pixels between lines
    std::uint32_t fallback = '?';                    // drawn for characters the font lacks
    std::unordered_map<std::uint32_t, Glyph> glyphs; // by Unicode code point
    const Glyph* Find(std::uint32_t codePoint) const;
    // Canvas pixels per font pixel for a Text of `size` canvas pixels.
    int ScaleFor(int size) const;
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
    // The same for the named sprites only (with the font and the white sheet): what a
    // first picture needs, decoded before the rest. Names without a file are skipped.
    bool LoadOnly(const AssetLibrary& assets, std::string_view paletteVariant,
                  const std::set<std::string>& names, std::vector<LoadError>& errors);
    // Ends `load` (decoding what it has left) and takes its sprites in place of the bank's:
    // the bank Load or LoadOnly with the load's arguments would be, never a half-decoded
    // one. False with errors when any file of the load was bad.
    bool Take(SpriteBankLoad& load, std::vector<LoadError>& errors);
    // What the game can show: the sprites its scenes name (every scene of the build order
    // is read and checked first, with whatever the library read before) and `alsoNamed`
    // (what a front end draws by name). A file that no scene names costs nothing, so an
    // asset overlay's spare files are never decoded.
    bool LoadNamed(AssetLibrary& assets, std::string_view paletteVariant,
                   const std::set<std::string>& alsoNamed, std::vector<LoadError>& errors);
    // False once the library's scenes name a sprite file the bank has not decoded (a
    // scene outside the build order loaded since): time for LoadNamed again.
    bool HoldsNamed(const AssetLibrary& assets) const;
    int Find(std::string_view name) const; // -1 when absent
    // The same for a scene's sprite, remembering where it was found.
    int Find(const Sprite& sprite) const;
    const SpriteSheet& Get(int index) const { return sheets_[static_cast<std::size_t>(index)]; }
    std::size_t size() const { return sheets_.size(); }
    // Bumped at every Load, so a front end knows to rebuild its atlas.
    std::uint32_t generation() const { return generation_; }
    const Font& font() const { return font_; }
    // A 1x1 white sheet: plain rectangles of a colour (an Image without a sprite, the
    // ads' overlay) are quads of it.
    int white() const { return white_; }
    const std::string& variant() const { return variant_; }

    // The most pixels one sprite may decode to (all its frames), and the bank as a whole
    // (every sprite, its hit-flash silhouette and the font): far above what the game
    // ships (its largest sprite has 10,240 pixels, the whole bank under 300,000), so an
    // overlay cannot make it decode gigabytes. RGBA: 4 MiB and 64 MiB.
    static constexpr std::size_t kMaxSpritePixels = 1u << 20;
    static constexpr std::size_t kMaxBankPixels = 1u << 24;

    // Names of sheets the bank makes itself; no asset file can take them.
    static constexpr const char* kWhiteName = "@white";
    static constexpr const char* kFontName = "@font";
    static constexpr const char* kFlashSuffix = "@flash";

  private:
    bool LoadSome(const AssetLibrary& assets, std::string_view paletteVariant,
                  const std::set<std::string>* only, std::vector<LoadError>& errors);
    std::vector<SpriteSheet> sheets_; // sorted by name
    Font font_;
    int white_ = -1;
    std::string variant_;
    std::uint32_t generation_ = 0;
    // The names LoadNamed decoded (or tried to), and the library's count of named sprites
    // when HoldsNamed last looked: it only looks again when that count changes.
    std::set<std::string> named_;
    mutable std::size_t namedSeen_ = 0;
    mutable bool holds_ = true;
};

// A decode of the bank spread over calls, for a front end that keeps each of its frames
// short: a few files at a time, then SpriteBank::Take hands over the whole result. The
// library must outlive it.
class SpriteBankLoad {
  public:
    // Every sprite of the folders, or only the named ones (`only`, when given), in the
    // palette variant.
    SpriteBankLoad(const AssetLibrary& assets, std::string_view paletteVariant,
                   const std::set<std::string>* only = nullptr);
    ~SpriteBankLoad();
    SpriteBankLoad(SpriteBankLoad&&) noexcept;
    SpriteBankLoad& operator=(SpriteBankLoad&&) noexcept;

    // Decodes up to `files` more sprite files (one at least); true once all are decoded.
    bool Step(std::size_t files, std::vector<LoadError>& errors);
    bool done() const;

  private:
    friend class SpriteBank;
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
