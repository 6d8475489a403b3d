/*
 * Carries the currency balances between the store and the process-wide counters, and shows two of
 * them. OnStart loads the counters, OnFrame writes the labels from them, and RestartOrHome saves
 * them back. Changes to the counters in between reach the store from here only through
 * RestartOrHome.
 */
#include "game/progress/GameMoney.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

namespace game {

MoneyCounters& GameMoney::counters() const {
    return engine().LongLived<MoneyCounters>();
}

void GameMoney::OnStart() {
    auto& money = counters();
    const auto& store = engine().store();
    // Replaces the counters outright, so amounts from an earlier scene that were not saved are
    // dropped.
    for (const auto& c : kCurrencies)
        money.*c.counter = store.GetInt(c.storeKey);
}

void GameMoney::OnFrame() {
    const auto& money = counters();
    if (auto* label = GoldMoney.get()) label->text = platform::FormatInt(money.moneyGold);
    // Gold has its own label, so 0 is left out, and the upper bound guards the array index. With
    // coinLevel 3 the label shows moneyLog; outside 1..9 its text stays as it was.
    if (coinLevel >= 1 && coinLevel < static_cast<std::int32_t>(kCurrencies.size())) {
        if (auto* label = OtherMoney.get())
            label->text = platform::FormatInt(money.*kCurrencies[coinLevel].counter);
    }
}

void GameMoney::RestartOrHome() {
    const auto& money = counters();
    auto& store = engine().store();
    for (const auto& c : kCurrencies)
        store.SetInt(c.storeKey, money.*c.counter);
}

void GameMoney::Register(platform::Registry& registry) {
    auto type = registry.Add<GameMoney>("GameMoney");
    // The counters are shared by every wallet; a wallet's dump shows them as they stand.
    for (const auto& c : kCurrencies) {
        auto member = c.counter;
        type.state(c.counterName.data(), [member](const GameMoney& w) -> platform::DumpValue {
            return static_cast<std::int64_t>(w.counters().*member);
        });
    }
    type.field("GoldMoney", &GameMoney::GoldMoney)
        .field("OtherMoney", &GameMoney::OtherMoney)
        .field("coinLevel", &GameMoney::coinLevel)
        .op("RestartOrHome", &GameMoney::RestartOrHome);
}

} // namespace game
