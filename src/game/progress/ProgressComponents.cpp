/*
 * Registers the progress components and the scene checks that go with them, and ties the currency
 * counters to the engine's dump and restore. The checks look at a scene as a whole, because key
 * clashes and mismatches show only when components are compared; they report errors against an
 * object's path and change nothing. The dump and restore functions both walk kCurrencies, so the
 * names written are the names read back.
 */
#include "game/progress/ProgressComponents.h"

#include "game/progress/CharacterCarousel.h"
#include "game/progress/CharacterShopEntry.h"
#include "game/progress/DefaultCharacterEntry.h"
#include "game/progress/FreeCurrencyShop.h"
#include "game/progress/MenuCharacterDisplay.h"
#include "game/progress/MoneyCounters.h"
#include "game/progress/RunCharacterDisplay.h"
#include "game/progress/RunTrailDisplay.h"
#include "game/progress/Shield.h"
#include "game/progress/ShieldLevelIcon.h"
#include "game/progress/ShieldUpgradeShop.h"
#include "game/progress/ShopEntry.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/TrailCarousel.h"
#include "game/progress/Wallet.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <nlohmann/json.hpp>

#include "game/progress/DefaultTrailEntry.h"
#include "game/progress/TrailAttacher.h"
#include "game/progress/TrailShopEntry.h"
#include "game/progress/WalletStrip.h"
#include <cstdint>

#include <map>
#include <string>

namespace game {

namespace {

// Every shop entry (and anything else that owns a key) needs a key of its own: two entries
// on one key would buy and choose each other, and a fixed key would be overwritten with an
// ownership state.
void CheckOwnershipKeys(platform::SceneCheck& scene) {
    std::map<std::string, std::string, std::less<>> owners; // key -> first owner's path
    for (const auto& item : scene.items()) {
        // Selects by interface, so any component that owns a key takes part, whatever its
        // registered type; the rest are skipped.
        const auto* entry = dynamic_cast<const OwnsStoredKey*>(item.component);
        if (entry == nullptr) continue;
        const std::string& key = entry->OwnedKey();
        const std::string field = item.type->name + "." + std::string(entry->OwnedKeyField());
        if (key.empty()) {
            scene.Error(item.objectPath, field, "needs a key of its own");
        } else if (keys::IsFixedKey(key)) {
            // Empty and fixed keys are reported before the map is touched, so they do not become
            // owners and are not reported again as duplicates.
            scene.Error(item.objectPath, field, "\"" + key + "\" is one of the game's fixed keys");
        } else if (auto [it, fresh] = owners.emplace(key, item.objectPath); !fresh) {
            // emplace leaves an existing owner in place, so each later holder is reported against
            // the first: three entries on one key give two errors, both naming the first path.
            scene.Error(item.objectPath, field,
                        "\"" + key + "\" is already the key of " + it->second);
        }
    }
}

// The run's shield, the upgrade shop and the level display must read and write one level.
template <class T>
void CheckShieldKey(platform::SceneCheck& scene, const char* type, const std::string*& first,
                    std::string& firstPath) {
    // first and firstPath carry over from one call to the next, so components of different types
    // are compared with one reference key. first points into the component itself, not to a copy.
    for (const auto& [path, component] : scene.Find<T>()) {
        if (first == nullptr) {
            first = &component->nameShield;
            firstPath = path;
        } else if (component->nameShield != *first) {
            scene.Error(path, std::string(type) + ".nameShield",
                        "\"" + component->nameShield + "\" differs from \"" + *first + "\" of " +
                            firstPath + "; the shield components share one key");
        }
    }
}

void CheckSharedShieldKey(platform::SceneCheck& scene) {
    // Null until some shield component is found, and that one sets the key the others must match.
    // A scene with none or just one therefore passes.
    const std::string* first = nullptr;
    std::string firstPath;
    CheckShieldKey<Shield>(scene, "Shield", first, firstPath);
    CheckShieldKey<ShieldUpgradeShop>(scene, "SelectShield", first, firstPath);
    CheckShieldKey<ShieldLevelIcon>(scene, "ShieldManager", first, firstPath);
}

// A character entry pays in one of the ten currencies. Checked on the whole scene, since a
// shop entry template may leave the currency to each of its instances.
void CheckEntryCurrencies(platform::SceneCheck& scene) {
    // The default character entry is not a CharacterShopEntry and names no currency, so it is not
    // looked at here.
    for (const auto& [path, entry] : scene.Find<CharacterShopEntry>())
        if (!keys::IsCurrencyKey(entry->moneyName))
            scene.Error(path, "ShopManager.MoneyName",
                        "\"" + entry->moneyName + "\" is not one of the ten currency keys");
}

} // namespace

void RegisterProgressComponents(platform::Registry& registry) {
    Wallet::Register(registry);
    FreeCurrencyShop::Register(registry);
    Shield::Register(registry);
    ShieldUpgradeShop::Register(registry);
    ShieldLevelIcon::Register(registry);
    CharacterShopEntry::Register(registry);
    DefaultCharacterEntry::Register(registry);
    CharacterCarousel::Register(registry);
    MenuCharacterDisplay::Register(registry);
    RunCharacterDisplay::Register(registry);
    TrailShopEntry::Register(registry);
    DefaultTrailEntry::Register(registry);
    TrailCarousel::Register(registry);
    RunTrailDisplay::Register(registry);
    TrailAttacher::Register(registry);
    WalletStrip::Register(registry);

    // Each check covers a rule that spans the scene: keys that must differ, keys that must agree,
    // and currencies that must exist.
    registry.AddSceneCheck(CheckOwnershipKeys);
    registry.AddSceneCheck(CheckSharedShieldKey);
    registry.AddSceneCheck(CheckEntryCurrencies);
}

std::string MoneyDumpJson(const MoneyCounters& money) {
    std::string out = "{";
    for (const auto& c : kCurrencies) {
        // The comma goes before each pair but the first, which relies on the first row of
        // kCurrencies having index 0.
        if (c.index > 0) out += ',';
        out += '"';
        // Counter names are plain identifiers, so they need no JSON escaping; a gold count of 12
        // comes out as "moneyGold":12.
        out += c.counterName;
        out += "\":";
        out += platform::FormatInt(money.*c.counter);
    }
    out += '}';
    return out;
}

bool MoneyRestoreJson(const std::string& text, MoneyCounters& money) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so fails the next test.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    // Values gather here first, so a failure at the tenth currency leaves the caller's counters as
    // they were.
    MoneyCounters read;
    for (const auto& c : kCurrencies) {
        auto it = json.find(std::string(c.counterName));
        // All ten names must be present with integer values: 12.0 or "12" is refused. Other names
        // in the object are ignored.
        if (it == json.end() || !it->is_number_integer()) return false;
        const auto v = it->get<std::int64_t>();
        // Tested while still 64 bits wide, since the cast below would turn 2147483648 into a
        // negative balance.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        read.*c.counter = static_cast<std::int32_t>(v);
    }
    money = read;
    return true;
}

void InstallProgress(platform::Engine& engine) {
    // The dump and the restore use the same section name, which pairs them. Both fetch the
    // counters from the engine passed to them when they run, so nothing is captured here.
    engine.AddDumpSection(
        "money", [](platform::Engine& e) { return MoneyDumpJson(e.LongLived<MoneyCounters>()); });
    engine.AddStateRestore("money", [](platform::Engine& e, const std::string& text) {
        return MoneyRestoreJson(text, e.LongLived<MoneyCounters>());
    });
}

} // namespace game
