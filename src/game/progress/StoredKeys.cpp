/*
 * Builds and recognises key names for the store, checks the score key set in a scene, and clears
 * the store. IsLevelKey is the shared test behind the score checks, so what counts as a valid
 * level number is decided in one place.
 */
#include "game/progress/StoredKeys.h"

#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"

namespace game::keys {

namespace {

// A level number, when `key` is `prefix` followed by 1..kLevelCount written without leading zeros.
bool IsLevelKey(std::string_view key, std::string_view prefix) {
    // A key shorter than the prefix fails here, which keeps the next substr from starting past its
    // end and throwing.
    if (key.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = key.substr(prefix.size());
    // Comparing with formatted numbers turns down Score0 and Score01, since neither 0 nor 01 is
    // ever produced.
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

std::string MaxScoreKeyOf(std::string_view scoreKey) {
    if (!IsLevelKey(scoreKey, "Score")) return {};
    // Skips the five letters of Score, so Score1 becomes maxScore1.
    return "maxScore" + std::string(scoreKey.substr(5));
}

void CheckScoreLevelKey(platform::SceneCheck& scene, std::string_view objectPath,
                        std::string_view field, const std::string& key) {
    std::string expected;
    // expected stays empty when the scene is not a numbered level; any valid score key then
    // passes.
    for (int level = 1; level <= kLevelCount; ++level)
        if (scene.sceneName() == "Level" + platform::FormatInt(level)) expected = ScoreKey(level);
    if (!expected.empty() && key != expected)
        scene.Error(objectPath, field,
                    "\"" + key + "\" is not this level's score key \"" + expected + "\"");
    else if (!IsLevelKey(key, "Score"))
        scene.Error(objectPath, field,
                    "\"" + key + "\" is not one of the score keys Score1 to " +
                        ScoreKey(kLevelCount));
}

bool IsCurrencyKey(std::string_view key) {
    for (const auto& c : kCurrencies)
        if (c.storeKey == key) return true;
    return false;
}

bool IsFixedKey(std::string_view key) {
    if (IsCurrencyKey(key)) return true;
    for (std::string_view fixed :
         {kSelectedCharacter, kSelectedTrail, kTutorialSeen, kFinalLevelDone, kDeathCount,
          kCheckWifi, kVolumeMusic, kVolumeSounds})
        if (fixed == key) return true;
    return IsLevelKey(key, "Score") || IsLevelKey(key, "maxScore");
}

void ResetPrefs(platform::SettingsStore& store, std::int32_t& money) {
    // The caller's copy is zeroed too, so it does not go on holding the deleted balance.
    money = 0;
    store.DeleteAll();
}

} // namespace game::keys
