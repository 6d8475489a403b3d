/*
 * Sets up a ShopEntry for the character choice and publishes its members under registered names.
 * The constructor fixes the key of the stored selection, and Register ties names to members.
 * ChooseActive is the one operation offered, and there are no price or purchase entries.
 */
#include "progress/ShopManagerSnail.h"

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "progress/StoredKeys.h"

namespace game {

ShopManagerSnail::ShopManagerSnail()
    : ShopEntry({keys::kSelectedCharacter, "ChoosePlayer", true, false}) {}

void ShopManagerSnail::Register(platform::Registry& registry) {
    using T = ShopManagerSnail;
    // A registered name can differ from its member: "numOfCharacter" reaches number.
    registry.Add<T>("ShopManagerSnail")
        .state("isSoldOrChoose", EntryField<T>(&T::isSoldOrChoose))
        .field("ChoosePlayer", EntryField<T>(&T::ownershipKey))
        .field("choose", EntryField<T>(&T::choose))
        .field("chooseActive", EntryField<T>(&T::chooseActive))
        .field("audioSource", EntryField<T>(&T::audioSource))
        .field("chooseSound", EntryField<T>(&T::chooseSound))
        .field("numOfCharacter", EntryField<T>(&T::number))
        .state("selectedCharacter", EntryField<T>(&T::selectionKey))
        .op("ChooseActive", &T::ChooseActive);
}

} // namespace game
