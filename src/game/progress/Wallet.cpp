/*
 * Carries balances between the settings store and the shared counters, and shows them as text. The
 * start step overwrites the counters from the store, each frame formats labels from the counters,
 * and RestartOrHome writes them back. A counter change that has not been written back is therefore
 * lost when another wallet starts.
 */
#include "game/progress/Wallet.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

namespace game {

MoneyCounters& Wallet::counters() const {
    return engine().LongLived<MoneyCounters>();
}

void Wallet::OnStart() {
    auto& money = counters();
    const auto& store = engine().store();
    for (const auto& c : kCurrencies)
        money.*c.counter = store.GetInt(c.storeKey);
}

void Wallet::OnFrame() {
    const auto& money = counters();
    if (auto* label = GoldMoney.get()) label->text = platform::FormatInt(money.moneyGold);
    // Row 0 is gold, which has its own label, so the range starts at 1. With ten rows, 9 is the
    // last index accepted.
    if (coinLevel >= 1 && coinLevel < static_cast<std::int32_t>(kCurrencies.size())) {
        if (auto* label = OtherMoney.get())
            label->text = platform::FormatInt(money.*kCurrencies[coinLevel].counter);
    }
}

void Wallet::RestartOrHome() {
    const auto& money = counters();
    auto& store = engine().store();
    for (const auto& c : kCurrencies)
        store.SetInt(c.storeKey, money.*c.counter);
}

void Wallet::Register(platform::Registry& registry) {
    auto type = registry.Add<Wallet>("GameMoney");
    // The counters are shared by every wallet; a wallet's dump shows them as they stand.
    for (const auto& c : kCurrencies) {
        // Copied out so that each closure carries its own member pointer and does not depend on
        // the loop variable.
        auto member = c.counter;
        type.state(c.counterName.data(), [member](const Wallet& w) -> platform::DumpValue {
            return static_cast<std::int64_t>(w.counters().*member);
        });
    }
    type.field("GoldMoney", &Wallet::GoldMoney)
        .field("OtherMoney", &Wallet::OtherMoney)
        .field("coinLevel", &Wallet::coinLevel)
        .op("RestartOrHome", &Wallet::RestartOrHome);
}

} // namespace game
