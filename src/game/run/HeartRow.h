#pragma once

#include "platform/assets/Assets.h"
#include "platform/core/Handles.h"
#include "platform/ui/Image.h"

#include <cstdint>

namespace game {

// The heart row of the run screen, shared by the character and by menus that show a row
// without one: cuts `health` back to the capacity, then rewrites every icon (sprite and
// shown flag) from the two numbers, every frame, whether anything changed or not.
void DrawHeartRow(std::int32_t& health, std::int32_t numOfHearts,
                  const platform::RefList<platform::Image>& hearts,
                  const platform::Sprite& fullHearts, const platform::Sprite& emptyHearts);

} // namespace game
