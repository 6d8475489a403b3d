/*
 * Sets up a ShopEntry for a trail that is chosen without a purchase: Register offers ChooseActive
 * but no price, money or buy entries.
 */
#include "progress/TrailManagerFirst.h"

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "progress/StoredKeys.h"

namespace game {

// The selection key and "ChooseTrail" match TrailManager's, so a change to either belongs in both;
// the two flags are the other way round.
TrailManagerFirst::TrailManagerFirst()
    : ShopEntry({keys::kSelectedTrail, "ChooseTrail", true, false}) {}

void TrailManagerFirst::Register(platform::Registry& registry) {
    using T = TrailManagerFirst;
    registry.Add<T>("TrailManagerFirst")
        .state("isSoldOrChoose", EntryField<T>(&T::isSoldOrChoose))
        .field("ChooseTrail", EntryField<T>(&T::ownershipKey))
        .field("choose", EntryField<T>(&T::choose))
        .field("chooseActive", EntryField<T>(&T::chooseActive))
        .field("audioSource", EntryField<T>(&T::audioSource))
        .field("chooseSound", EntryField<T>(&T::chooseSound))
        .field("numOfTrail", EntryField<T>(&T::number))
        .state("selectedTrail", EntryField<T>(&T::selectionKey))
        .op("ChooseActive", &T::ChooseActive);
}

} // namespace game
