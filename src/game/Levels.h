#pragma once

namespace game {

// How many levels the game has: scenes Level1 to LevelN, the last of them the final level.
// tools/make-scenes.py keeps this number equal to the rows of its level table, which makes
// every level scene and the menu's level list; whatever counts levels in the code (the
// stored score keys, the menu's level operations, the boards, the balance tool) reads it
// here.
inline constexpr int kLevelCount = 10;

} // namespace game
