/*
 * Scales the first frame of an icon sprite into a centred square of RGBA bytes, reading nothing
 * but the sprite bank and giving an empty vector when there is nothing usable.
 */
#include "frontend/sdl/Icon.h"

#include "platform/render/SpriteBank.h"

#include <algorithm>

namespace desktop {

std::vector<std::uint8_t> RenderIcon(const platform::SpriteBank& sprites, int size) {
    int index = -1;
    for (const char* name : kIconSprites)
        if ((index = sprites.Find(name)) >= 0) break;
    if (index < 0 || size <= 0) return {};
    const platform::SpriteSheet& sheet = sprites.Get(index);
    if (sheet.frames.empty() || sheet.width <= 0 || sheet.height <= 0) return {};
    const std::vector<std::uint8_t>& src = sheet.frames.front();
    // Four bytes a pixel: a frame shorter than its sheet's size claims would be read past its end
    // below.
    if (src.size() < static_cast<std::size_t>(sheet.width) * sheet.height * 4) return {};

    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
    // Whole-pixel scaling where the icon is large enough, so pixel art stays crisp.
    const int side = std::max(sheet.width, sheet.height);
    // A 20 x 10 sheet at size 64 scales by 64 / 20 = 3 to 60 x 30, placed at (2, 17).
    const double scale =
        size >= side ? static_cast<double>(size / side) : static_cast<double>(size) / side;
    const int w = std::max(1, static_cast<int>(sheet.width * scale));
    const int h = std::max(1, static_cast<int>(sheet.height * scale));
    const int ox = (size - w) / 2, oy = (size - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The clamp keeps a quotient rounded up from reaching one past the last column.
            const int sx = std::min(sheet.width - 1, static_cast<int>(x / scale));
            const int sy = std::min(sheet.height - 1, static_cast<int>(y / scale));
            const std::uint8_t* p = &src[(static_cast<std::size_t>(sy) * sheet.width + sx) * 4];
            std::uint8_t* q = &out[(static_cast<std::size_t>(oy + y) * size + ox + x) * 4];
            std::copy(p, p + 4, q);
        }
    return out;
}

} // namespace desktop
