/*
 * Describes the default character to the shared shop entry code, with nullptr where a character on
 * sale names its MoneyName field, so no currency field is given.
 */
#include "game/progress/DefaultCharacterEntry.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
constexpr ShopEntry::Kind kDefaultCharacterEntry{
    keys::kSelectedCharacter, "ChoosePlayer", "numOfCharacter", "selectedCharacter", nullptr, true};
} // namespace

DefaultCharacterEntry::DefaultCharacterEntry() : ShopEntry(kDefaultCharacterEntry) {}

void DefaultCharacterEntry::Register(platform::Registry& registry) {
    RegisterEntry<DefaultCharacterEntry>(registry, "ShopManagerSnail", kDefaultCharacterEntry);
}

} // namespace game
