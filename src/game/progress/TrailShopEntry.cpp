#include "game/progress/TrailShopEntry.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
// No currency field: a trail is always paid in gold.
constexpr ShopEntry::Kind kTrailEntry{
    keys::kSelectedTrail, "ChooseTrail", "numOfTrail", "selectedTrail", nullptr, false, true};
} // namespace

TrailShopEntry::TrailShopEntry() : ShopEntry(kTrailEntry) {}

void TrailShopEntry::Register(platform::Registry& registry) {
    RegisterEntry<TrailShopEntry>(registry, "TrailManager", kTrailEntry);
}

} // namespace game
