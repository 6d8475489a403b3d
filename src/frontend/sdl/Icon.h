#pragma once
// The game's icon, drawn from its own sprites: the window's icon and the installed
// hicolor icons come from the same picture.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace desktop {

// The sprites the icon is drawn from, the first the bank has.
inline constexpr const char* kIconSprites[] = {"icon", "char_snail", "logo"};

// A `size` x `size` RGBA8 picture: the icon sprite's first frame scaled by nearest
// neighbour to fit, centred on a transparent square. Empty when no icon sprite exists.
std::vector<std::uint8_t> RenderIcon(const platform::SpriteBank& sprites, int size);

} // namespace desktop
