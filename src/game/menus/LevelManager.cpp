/*
 * Drives one purchasable entry from two store keys, a balance and an unlock flag. OnFrame re-reads
 * both and picks the visible buttons, so Buy only writes the store and the next frame step redraws
 * the entry from it.
 */
#include "game/menus/LevelManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "game/progress/Visibility.h"

namespace game {

void LevelManager::OnStart() {
    money = engine().store().GetInt(MoneyName);
}

void LevelManager::OnFrame() {
    const auto& store = engine().store();
    money = store.GetInt(MoneyName);
    isOpenOrClosed = store.GetInt(ChooseLevel);
    if (isOpenOrClosed == 0) {
        // A balance equal to the price is enough: 100 against 100 shows buy, 99 shows deBuy.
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

// Relies on OnFrame offering the buy button only when the balance covers the price. With 120 and a
// price of 100 it stores flag 1 and balance 20.
void LevelManager::Buy() {
    money = platform::SaturatingSub(money, price);
    auto& store = engine().store();
    store.SetInt(ChooseLevel, 1);
    store.SetInt(MoneyName, money);
}

void LevelManager::Back() {
    engine().store().SetInt(MoneyName, money);
}

void LevelManager::Register(platform::Registry& registry) {
    registry.Add<LevelManager>("LevelManager")
        .state("money", &LevelManager::money)
        .state("isOpenOrClosed", &LevelManager::isOpenOrClosed)
        .field("buy", &LevelManager::buy)
        .field("deBuy", &LevelManager::deBuy)
        .field("close", &LevelManager::close)
        .field("open", &LevelManager::open)
        .field("MoneyName", &LevelManager::MoneyName)
        .field("ChooseLevel", &LevelManager::ChooseLevel)
        .field("price", &LevelManager::price)
        .op("Buy", &LevelManager::Buy)
        .op("Back", &LevelManager::Back);
}

} // namespace game
