/*
 * Defines the default character entry, which shares the selection key with the other character
 * entries.
 */
#include "game/progress/ShopManagerSnail.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
// The null currency field and the true isDefault make this entry sell nothing.
constexpr ShopEntry::Kind kDefaultCharacterEntry{
    keys::kSelectedCharacter, "ChoosePlayer", "numOfCharacter", "selectedCharacter", nullptr, true};
} // namespace

ShopManagerSnail::ShopManagerSnail() : ShopEntry(kDefaultCharacterEntry) {}

void ShopManagerSnail::Register(platform::Registry& registry) {
    RegisterEntry<ShopManagerSnail>(registry, "ShopManagerSnail", kDefaultCharacterEntry);
}

} // namespace game
