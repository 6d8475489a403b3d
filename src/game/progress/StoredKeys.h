#pragma once

// Every key the game keeps in the settings store. Fixed keys are literals here; entry keys
// (a shop entry's ownership key, the shield level key, a level's score key) are strings
// set per scene object, and only their type and values are fixed in code.

#include "game/Levels.h"
#include "game/progress/MoneyCounters.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class SceneCheck;
class SettingsStore;
} // namespace platform

namespace game::keys {

// The ten balances are the store keys of the currency table (kCurrencies).
inline constexpr std::string_view kMoneyGold = "MoneyGold";

// Number of the chosen character (1..9, 10 = Snail, the default) and of the chosen trail
// (1..9 = Trail2..Trail10, 10 = Trail1, the default). Any other value shows the default.
inline constexpr std::string_view kSelectedCharacter = "SelectedCharacter";
inline constexpr std::string_view kSelectedTrail = "SelectedTrail";
// 1 once the tutorial's finish marker has been reached.
inline constexpr std::string_view kTutorialSeen = "ShoweFirst";
// 1 once the final level's end marker has reached the player.
inline constexpr std::string_view kFinalLevelDone = "End";
// Death counter: 1, 2, 3, 0, 1, ...
inline constexpr std::string_view kDeathCount = "DeathMenu";
// 1 while the network is unreachable.
inline constexpr std::string_view kCheckWifi = "CheckWifi";
// Floats: volumes in decibels.
inline constexpr std::string_view kVolumeMusic = "VolumeMusic";
inline constexpr std::string_view kVolumeSounds = "VolumeSounds";

// "Score1", "Score2", ...: the latest run's score of a level; "maxScore1", ...: its best.
std::string ScoreKey(int level);
std::string MaxScoreKey(int level);
// The best's key of a latest score's key ("maxScore4" of "Score4"); empty for any other key.
std::string MaxScoreKeyOf(std::string_view scoreKey);

// A `scoreLevel` key set on an object of a scene (the run's Score, the death screen). The
// death screen reads what its level's Score writes, "Score4" in "Level4", and only the
// levels' score keys reach the boards, so a level scene needs its own key and any other
// scene one of them. A wrong key is reported to the scene under `field`.
void CheckScoreLevelKey(platform::SceneCheck& scene, std::string_view objectPath,
                        std::string_view field, const std::string& key);

// Whether a key is one of the fixed keys above, a currency key or a score key; entry keys
// must stay clear of them.
bool IsFixedKey(std::string_view key);

// Whether a key is one of the ten currency keys.
bool IsCurrencyKey(std::string_view key);

// The first-launch state: every key deleted. The component's own copy of its balance goes
// to 0 first, so nothing it shows or spends survives the reset.
void ResetPrefs(platform::SettingsStore& store, std::int32_t& money);

} // namespace game::keys
