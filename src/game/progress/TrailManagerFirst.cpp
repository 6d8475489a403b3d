/*
 * Hands one constant description to both the ShopEntry constructor and the registration, so the
 * two cannot drift apart.
 */
#include "game/progress/TrailManagerFirst.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
// The null member means that the entry has no currency field.
constexpr ShopEntry::Kind kDefaultTrailEntry{keys::kSelectedTrail, "ChooseTrail", "numOfTrail",
                                             "selectedTrail",      nullptr,       true};
} // namespace

TrailManagerFirst::TrailManagerFirst() : ShopEntry(kDefaultTrailEntry) {}

void TrailManagerFirst::Register(platform::Registry& registry) {
    RegisterEntry<TrailManagerFirst>(registry, "TrailManagerFirst", kDefaultTrailEntry);
}

} // namespace game
