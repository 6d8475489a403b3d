/*
 * Drives a shield shop from the store: each frame step turns the saved level and gold into labels,
 * one visible icon and one of two buttons. It also prepares the target level and its price, which
 * LevelUp uses to write the new level and the reduced balance back. The next frame step picks
 * those up, so LevelUp touches no label or button itself. ResetPrefs clears the whole store, not
 * just the shield's keys.
 */
#include "game/progress/ShieldUpgradeShop.h"

#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

void ShieldUpgradeShop::OnStart() {
    money = engine().store().GetInt(keys::kMoneyGold);
}

void ShieldUpgradeShop::OnFrame() {
    const auto& store = engine().store();
    const std::int32_t level = store.GetInt(nameShield);
    SetLabel(shieldTime, platform::FormatInt(platform::SaturatingAdd(level, startShieldTime)));
    // After a purchase from level 0, the next frame step still formats 5 here; the 10 worked out
    // further down appears one step later.
    const std::string price = platform::FormatInt(priceShield);
    SetLabel(shieldPrice, price);
    SetLabel(deShieldPrice, price);
    money = store.GetInt(keys::kMoneyGold);

    const auto icons = {shield0, shield1, shield2, shield3, shield4, shield5, shield6};
    // At level 2 the next price is 5 x 3 = 15: a balance of 15 shows buyShield, 14 shows
    // deBuyShield. Going from level 0 to 6 costs 105 gold altogether.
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
        // Replaces the price written to this label earlier in the same step, so it has to stay
        // after that call.
        SetLabel(deShieldPrice, "IGR");
        ShowOnly(icons, static_cast<std::size_t>(kTopLevel));
    } else {
        // A level the shop does not know: the buttons stay as they were.
        ShowOnly(icons, 0);
    }
}

void ShieldUpgradeShop::LevelUp() {
    // The buy button is shown only while the balance covers the price.
    money = platform::SaturatingSub(money, priceShield);
    // A missing audio source skips only the sound; the purchase is still stored.
    if (auto* source = audioSource.get()) source->PlayOneShot(buySound);
    auto& store = engine().store();
    store.SetInt(nameShield, levelShield);
    store.SetInt(keys::kMoneyGold, money);
}

void ShieldUpgradeShop::ResetPrefs() {
    keys::ResetPrefs(engine().store(), money);
}

void ShieldUpgradeShop::Register(platform::Registry& registry) {
    registry.Add<ShieldUpgradeShop>("SelectShield")
        .field("shield0", &ShieldUpgradeShop::shield0)
        .field("shield1", &ShieldUpgradeShop::shield1)
        .field("shield2", &ShieldUpgradeShop::shield2)
        .field("shield3", &ShieldUpgradeShop::shield3)
        .field("shield4", &ShieldUpgradeShop::shield4)
        .field("shield5", &ShieldUpgradeShop::shield5)
        .field("shield6", &ShieldUpgradeShop::shield6)
        .field("buyShield", &ShieldUpgradeShop::buyShield)
        .field("deBuyShield", &ShieldUpgradeShop::deBuyShield)
        .field("shieldPrice", &ShieldUpgradeShop::shieldPrice)
        .field("deShieldPrice", &ShieldUpgradeShop::deShieldPrice)
        .field("shieldTime", &ShieldUpgradeShop::shieldTime)
        .field("startShieldTime", &ShieldUpgradeShop::startShieldTime)
        .field("levelShield", &ShieldUpgradeShop::levelShield)
        .state("priceShield", &ShieldUpgradeShop::priceShield)
        .state("money", &ShieldUpgradeShop::money)
        .field("nameShield", &ShieldUpgradeShop::nameShield)
        .field("audioSource", &ShieldUpgradeShop::audioSource)
        .field("buySound", &ShieldUpgradeShop::buySound)
        .op("LevelUp", &ShieldUpgradeShop::LevelUp)
        .op("ResetPrefs", &ShieldUpgradeShop::ResetPrefs);
}

} // namespace game
