/*
 * Runs a shield shop on two stored integers, the shield level under nameShield and the gold
 * balance. Each frame step reads both, refreshes the labels, buttons and icon, and below the top
 * level leaves the next level and its price in levelShield and priceShield. LevelUp spends from
 * those members without reading the store, so such a frame step must have run before it. The new
 * level and balance reach the screen when the next frame step reads them back.
 */
#include "game/progress/SelectShield.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"

namespace game {

void SelectShield::OnStart() {
    money = engine().store().GetInt(keys::kMoneyGold);
}

void SelectShield::OnFrame() {
    const auto& store = engine().store();
    const std::int32_t level = store.GetInt(nameShield);
    // Each level adds one to the start value: level 3 with a start of 5 shows 8. The sum stops at
    // the integer limits instead of overflowing.
    SetLabel(shieldTime, platform::FormatInt(platform::SaturatingAdd(level, startShieldTime)));
    // priceShield still holds the value from the preceding frame step, since it is reassigned
    // further down; the labels therefore trail a price change by one frame.
    const std::string price = platform::FormatInt(priceShield);
    SetLabel(shieldPrice, price);
    SetLabel(deShieldPrice, price);
    money = store.GetInt(keys::kMoneyGold);

    const auto icons = {shield0, shield1, shield2, shield3, shield4, shield5, shield6};
    if (level >= 0 && level < kTopLevel) {
        const std::int32_t next = PriceAfter(level);
        SetShown(buyShield, money >= next);
        SetShown(deBuyShield, money < next);
        ShowOnly(icons, static_cast<std::size_t>(level));
        levelShield = level + 1;
        priceShield = next;
    } else if (level == kTopLevel) {
        SetShown(buyShield, false);
        SetShown(deBuyShield, true);
        // This has to follow the price calls above, which write to the same label.
        SetLabel(deShieldPrice, "IGR");
        ShowOnly(icons, static_cast<std::size_t>(kTopLevel));
    } else {
        // A level the shop does not know: the buttons stay as they were.
        ShowOnly(icons, 0);
    }
}

void SelectShield::LevelUp() {
    // The buy button is shown only while the balance covers the price.
    money = platform::SaturatingSub(money, priceShield);
    if (auto* source = audioSource.get()) source->PlayOneShot(buySound);
    auto& store = engine().store();
    // Stores the target level that OnFrame prepared; the stored level is not read again here.
    store.SetInt(nameShield, levelShield);
    store.SetInt(keys::kMoneyGold, money);
}

void SelectShield::ResetPrefs() {
    keys::ResetPrefs(engine().store(), money);
}

void SelectShield::Register(platform::Registry& registry) {
    registry.Add<SelectShield>("SelectShield")
        .field("shield0", &SelectShield::shield0)
        .field("shield1", &SelectShield::shield1)
        .field("shield2", &SelectShield::shield2)
        .field("shield3", &SelectShield::shield3)
        .field("shield4", &SelectShield::shield4)
        .field("shield5", &SelectShield::shield5)
        .field("shield6", &SelectShield::shield6)
        .field("buyShield", &SelectShield::buyShield)
        .field("deBuyShield", &SelectShield::deBuyShield)
        .field("shieldPrice", &SelectShield::shieldPrice)
        .field("deShieldPrice", &SelectShield::deShieldPrice)
        .field("shieldTime", &SelectShield::shieldTime)
        .field("startShieldTime", &SelectShield::startShieldTime)
        .field("levelShield", &SelectShield::levelShield)
        .state("priceShield", &SelectShield::priceShield)
        .state("money", &SelectShield::money)
        .field("nameShield", &SelectShield::nameShield)
        .field("audioSource", &SelectShield::audioSource)
        .field("buySound", &SelectShield::buySound)
        .op("LevelUp", &SelectShield::LevelUp)
        .op("ResetPrefs", &SelectShield::ResetPrefs);
}

} // namespace game
