/*
 * Describes the default trail to the shared shop entry code, with nullptr in place of a currency
 * field; the constructor and the registration share the one constant.
 */
#include "game/progress/DefaultTrailEntry.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
constexpr ShopEntry::Kind kDefaultTrailEntry{keys::kSelectedTrail, "ChooseTrail", "numOfTrail",
                                             "selectedTrail",      nullptr,       true};
} // namespace

DefaultTrailEntry::DefaultTrailEntry() : ShopEntry(kDefaultTrailEntry) {}

void DefaultTrailEntry::Register(platform::Registry& registry) {
    RegisterEntry<DefaultTrailEntry>(registry, "TrailManagerFirst", kDefaultTrailEntry);
}

} // namespace game
