/*
 * Sets up a ShopEntry for trails bought with a currency, and publishes its members and operations
 * by name. The constructor fixes the selection key and the currency; Register exposes money, price
 * and the buy buttons along with the operations.
 */
#include "progress/TrailManager.h"

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "progress/StoredKeys.h"

namespace game {

TrailManager::TrailManager() : ShopEntry({keys::kSelectedTrail, "ChooseTrail", false, true}) {
    // Register has no entry for moneyName, so the currency is settled here.
    moneyName = std::string(keys::kMoneyGold);
}

void TrailManager::Register(platform::Registry& registry) {
    using T = TrailManager;
    // The names are separate from the members: "numOfTrail" reaches number, so renaming a member
    // must leave its string alone.
    registry.Add<T>("TrailManager")
        .state("money", EntryField<T>(&T::money))
        .state("isSoldOrChoose", EntryField<T>(&T::isSoldOrChoose))
        .field("moneyText", EntryField<T>(&T::moneyText))
        .field("ChooseTrail", EntryField<T>(&T::ownershipKey))
        .field("price", EntryField<T>(&T::price))
        .field("buy", EntryField<T>(&T::buy))
        .field("deBuy", EntryField<T>(&T::deBuy))
        .field("choose", EntryField<T>(&T::choose))
        .field("chooseActive", EntryField<T>(&T::chooseActive))
        .field("audioSource", EntryField<T>(&T::audioSource))
        .field("buySound", EntryField<T>(&T::buySound))
        .field("chooseSound", EntryField<T>(&T::chooseSound))
        .field("numOfTrail", EntryField<T>(&T::number))
        .state("selectedTrail", EntryField<T>(&T::selectionKey))
        .op("Buy", &T::Buy)
        .op("ChooseActive", &T::ChooseActive)
        .op("ResetPrefs", &T::ResetPrefs);
}

} // namespace game
