/*
 * Defines a character shop entry as a ShopEntry configured by one constant.
 */
#include "game/progress/ShopManager.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
// Values follow Kind's field order; naming a currency field lets each entry set its own currency
// key.
constexpr ShopEntry::Kind kCharacterEntry{keys::kSelectedCharacter, "ChoosePlayer",
                                          "numOfCharacter", "selectedCharacter", "MoneyName"};
} // namespace

ShopManager::ShopManager() : ShopEntry(kCharacterEntry) {}

void ShopManager::Register(platform::Registry& registry) {
    RegisterEntry<ShopManager>(registry, "ShopManager", kCharacterEntry);
}

} // namespace game
