#include "game/progress/TrailManager.h"

#include "game/progress/StoredKeys.h"

namespace game {

namespace {
// No currency field: a trail is always paid in gold.
constexpr ShopEntry::Kind kTrailEntry{
    keys::kSelectedTrail, "ChooseTrail", "numOfTrail", "selectedTrail", nullptr, false, true};
} // namespace

TrailManager::TrailManager() : ShopEntry(kTrailEntry) {}

void TrailManager::Register(platform::Registry& registry) {
    RegisterEntry<TrailManager>(registry, "TrailManager", kTrailEntry);
}

} // namespace game
