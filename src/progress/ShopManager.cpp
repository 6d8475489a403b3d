/*
 * Sets up the character version of a shop entry on top of ShopEntry. The constructor hands the
 * base its keys and options, and Register ties the entry's members to the names this component
 * goes by, with buying, choosing and resetting offered as ops.
 */
#include "progress/ShopManager.h"

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "progress/StoredKeys.h"

namespace game {

ShopManager::ShopManager() : ShopEntry({keys::kSelectedCharacter, "ChoosePlayer", false, false}) {}

void ShopManager::Register(platform::Registry& registry) {
    using T = ShopManager;
    // Some names differ from their members: ChoosePlayer is ownershipKey, numOfCharacter is number
    // and selectedCharacter is selectionKey, so check both sides before renaming either.
    registry.Add<T>("ShopManager")
        .state("money", EntryField<T>(&T::money))
        .state("isSoldOrChoose", EntryField<T>(&T::isSoldOrChoose))
        .field("moneyText", EntryField<T>(&T::moneyText))
        .field("MoneyName", EntryField<T>(&T::moneyName))
        .field("ChoosePlayer", EntryField<T>(&T::ownershipKey))
        .field("price", EntryField<T>(&T::price))
        .field("buy", EntryField<T>(&T::buy))
        .field("deBuy", EntryField<T>(&T::deBuy))
        .field("choose", EntryField<T>(&T::choose))
        .field("chooseActive", EntryField<T>(&T::chooseActive))
        .field("audioSource", EntryField<T>(&T::audioSource))
        .field("buySound", EntryField<T>(&T::buySound))
        .field("chooseSound", EntryField<T>(&T::chooseSound))
        .field("numOfCharacter", EntryField<T>(&T::number))
        .state("selectedCharacter", EntryField<T>(&T::selectionKey))
        .op("Buy", &T::Buy)
        .op("ChooseActive", &T::ChooseActive)
        .op("ResetPrefs", &T::ResetPrefs);
}

} // namespace game
