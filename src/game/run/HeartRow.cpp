/*
 * Redraws a row of heart icons from a health value and a capacity.
 */
#include "game/run/HeartRow.h"

#include <cstddef>

namespace game {

void DrawHeartRow(std::int32_t& health, std::int32_t numOfHearts,
                  const platform::RefList<platform::Image>& hearts,
                  const platform::Sprite& fullHearts, const platform::Sprite& emptyHearts) {
    // Changes the caller's own value: 5 with a capacity of 3 becomes 3.
    if (health > numOfHearts) health = numOfHearts;
    for (std::size_t i = 0; i < hearts.size(); ++i) {
        platform::Image* image = hearts[i].get();
        if (image == nullptr) continue; // an icon removed from the screen is simply not drawn
        // Signed, so that a negative health compares below every index and leaves all icons empty.
        const auto index = static_cast<std::int64_t>(i);
        // With health 2, capacity 3 and five icons, 0 and 1 are full, 2 is empty, 3 and 4 are
        // hidden.
        image->sprite = index < health ? fullHearts : emptyHearts;
        image->SetEnabled(index < numOfHearts);
    }
}

} // namespace game
