/*
 * Describes a purchasable character to the shared shop entry code; the constructor and the
 * registration use one constant, so both work from the same keys and field names.
 */
#include "game/progress/CharacterShopEntry.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
constexpr ShopEntry::Kind kCharacterEntry{keys::kSelectedCharacter, "ChoosePlayer",
                                          "numOfCharacter", "selectedCharacter", "MoneyName"};
} // namespace

CharacterShopEntry::CharacterShopEntry() : ShopEntry(kCharacterEntry) {}

void CharacterShopEntry::Register(platform::Registry& registry) {
    RegisterEntry<CharacterShopEntry>(registry, "ShopManager", kCharacterEntry);
}

} // namespace game
