/*
 * Builds the keys for level scores, recognises the fixed set of stored keys, and clears the store.
 * IsFixedKey joins the currency list, a short list of single keys and the numbered level keys into
 * one answer.
 */
#include "progress/StoredKeys.h"

#include "platform/Numeric.h"
#include "platform/SettingsStore.h"

namespace game::keys {

namespace {

// A level number, when `key` is `prefix` followed by 1..10 written without leading zeros.
bool IsLevelKey(std::string_view key, std::string_view prefix) {
    if (key.substr(0, prefix.size()) != prefix) return false;
    // Must follow the prefix check, since substr throws when its start lies past the key's end.
    const std::string_view digits = key.substr(prefix.size());
    for (int level = 1; level <= kLevelCount; ++level)
        if (digits == platform::FormatInt(level)) return true;
    return false;
}

} // namespace

std::string ScoreKey(int level) {
    return "Score" + platform::FormatInt(level);
}

std::string MaxScoreKey(int level) {
    return "maxScore" + platform::FormatInt(level);
}

bool IsCurrencyKey(std::string_view key) {
    for (const auto& c : kCurrencies)
        if (c.storeKey == key) return true;
    return false;
}

bool IsFixedKey(std::string_view key) {
    if (IsCurrencyKey(key)) return true;
    for (std::string_view fixed : {kSelectedCharacter, kSelectedTrail, kShoweFirst, kEnd,
                                   kDeathMenu, kCheckWifi, kVolumeMusic, kVolumeSounds})
        if (fixed == key) return true;
    // "Score10" passes, while "Score0" and "Score01" do not.
    return IsLevelKey(key, "Score") || IsLevelKey(key, "maxScore");
}

// Zeroes the caller's variable too, because clearing the store does not touch it.
void ResetPrefs(platform::SettingsStore& store, std::int32_t& money) {
    money = 0;
    store.DeleteAll();
}

} // namespace game::keys
