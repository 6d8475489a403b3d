#pragma once
// Decoders of the sprite, palette and font descriptions of the asset folders (formats in
// docs/assets.md): each turns one parsed file into pixels, or says what is wrong and where.

#include "platform/render/SpriteBank.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A palette: one character per colour. `variants` are the palette file's colour-blind
// variants, each overriding some characters.
struct Palette {
    std::map<char, Color> colors;
    std::map<std::string, std::map<char, Color>, std::less<>> variants;
};

// Reads a palette description; false with `error` ("place: what") when it is bad.
bool DecodePalette(const nlohmann::json& j, Palette& out, std::string& error);

// Finds a palette by name for a sprite: nullptr and `error` when it is missing or bad.
using PaletteLookup = std::function<const Palette*(std::string_view name, std::string& error)>;

// The palettes of the asset folders (palettes/NAME.json), each read once into `cache`,
// which must outlive the lookup.
using PaletteCache = std::map<std::string, Palette, std::less<>>;
PaletteLookup FolderPalettes(const AssetLibrary& assets, PaletteCache& cache);

// Decodes a sprite description into `out` (name untouched), with the palette variant
// `variant` ("" for the normal colours). False with `error` ("place: what").
bool DecodeSprite(const nlohmann::json& j, const PaletteLookup& palettes, std::string_view variant,
                  SpriteSheet& out, std::string& error);

// Decodes the font: its metrics and glyphs into `font`, the glyphs' pixels (white ink on
// transparent, side by side) into `sheet`. False with `error` ("place: what").
bool DecodeFont(const nlohmann::json& j, Font& font, SpriteSheet& sheet, std::string& error);

// The code points of UTF-8 text; false on a malformed sequence.
bool Utf8CodePoints(std::string_view text, std::vector<std::uint32_t>& out);

// Decodes the sprite file `file` of the asset folders as a scene load checks it, with
// palettes from the same folders; empty when it is good, else "FILE: place: what".
std::string CheckSpriteFile(const AssetLibrary& assets, const std::string& file);

} // namespace platform
