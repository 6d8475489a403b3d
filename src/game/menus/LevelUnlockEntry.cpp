/*
 * Shows a level as locked or unlocked and sells the unlock. The flag under ChooseLevel selects the
 * button set, and the balance under MoneyName decides between buy and deBuy while the level is
 * locked. Both are read again in each frame step, so a change made by another entry sharing the
 * currency shows up here too.
 */
#include "game/menus/LevelUnlockEntry.h"

#include "game/progress/Visibility.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"

namespace game {

void LevelUnlockEntry::OnStart() {
    money = engine().store().GetInt(MoneyName);
}

void LevelUnlockEntry::OnFrame() {
    const auto& store = engine().store();
    money = store.GetInt(MoneyName);
    isOpenOrClosed = store.GetInt(ChooseLevel);
    // An affordable locked level shows buy and close together; an unlocked one shows open alone.
    if (isOpenOrClosed == 0) {
        const bool affordable = money >= price;
        SetShown(buy, affordable);
        SetShown(deBuy, !affordable);
        SetShown(close, true);
        SetShown(open, false);
    } else if (isOpenOrClosed == 1) {
        SetShown(buy, false);
        SetShown(deBuy, false);
        SetShown(close, false);
        SetShown(open, true);
    }
    // Any other flag value leaves the buttons as they are.
}

// The payment starts from the balance OnFrame last read, so 250 with a price of 200 leaves 50 in
// the store beside the flag.
void LevelUnlockEntry::Buy() {
    money = platform::SaturatingSub(money, price);
    auto& store = engine().store();
    store.SetInt(ChooseLevel, 1);
    store.SetInt(MoneyName, money);
}

void LevelUnlockEntry::Back() {
    engine().store().SetInt(MoneyName, money);
}

void LevelUnlockEntry::Register(platform::Registry& registry) {
    registry.Add<LevelUnlockEntry>("LevelManager")
        .state("money", &LevelUnlockEntry::money)
        .state("isOpenOrClosed", &LevelUnlockEntry::isOpenOrClosed)
        .field("buy", &LevelUnlockEntry::buy)
        .field("deBuy", &LevelUnlockEntry::deBuy)
        .field("close", &LevelUnlockEntry::close)
        .field("open", &LevelUnlockEntry::open)
        .field("MoneyName", &LevelUnlockEntry::MoneyName)
        .field("ChooseLevel", &LevelUnlockEntry::ChooseLevel)
        .field("price", &LevelUnlockEntry::price)
        .op("Buy", &LevelUnlockEntry::Buy)
        .op("Back", &LevelUnlockEntry::Back);
}

} // namespace game
