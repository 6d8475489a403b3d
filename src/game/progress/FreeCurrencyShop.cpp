/*
 * Gives the same amount of every currency in one call and keeps local copies of the balances for
 * the state dump. OnStart fills the copies from the store, and Grant refreshes each one as it
 * writes, so after a grant they match what was stored.
 */
#include "game/progress/FreeCurrencyShop.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

namespace game {

void FreeCurrencyShop::OnStart() {
    const auto& store = engine().store();
    for (const auto& c : kCurrencies)
        copies_.*c.counter = store.GetInt(c.storeKey);
}

void FreeCurrencyShop::Buy10() {
    Grant(audioSource1, 10);
}
void FreeCurrencyShop::Buy50() {
    Grant(audioSource2, 50);
}
void FreeCurrencyShop::Buy100() {
    Grant(audioSource3, 100);
}

void FreeCurrencyShop::Grant(const platform::Ref<platform::AudioSource>& source,
                             std::int32_t amount) {
    if (auto* s = source.get()) s->PlayOneShot(buySound);
    auto& store = engine().store();
    for (const auto& c : kCurrencies) {
        std::int32_t& copy = copies_.*c.counter;
        // Starts from the stored balance: with 40 stored and a stale copy of 90, Buy10 stores 50.
        // The saturating sum keeps a balance near the int32 limit from wrapping to a negative one.
        copy = platform::SaturatingAdd(store.GetInt(c.storeKey), amount);
        store.SetInt(c.storeKey, copy);
    }
}

void FreeCurrencyShop::Register(platform::Registry& registry) {
    auto type = registry.Add<FreeCurrencyShop>("DonateShop");
    for (const auto& c : kCurrencies) {
        auto member = c.counter;
        // data() is passed as a C string, which works because the counter names are whole string
        // literals and so end in a null.
        type.state(c.counterName.data(),
                   [member](const FreeCurrencyShop& d) -> platform::DumpValue {
                       return static_cast<std::int64_t>(d.copies_.*member);
                   });
    }
    type.field("audioSource1", &FreeCurrencyShop::audioSource1)
        .field("audioSource2", &FreeCurrencyShop::audioSource2)
        .field("audioSource3", &FreeCurrencyShop::audioSource3)
        .field("buySound", &FreeCurrencyShop::buySound)
        .op("Buy10", &FreeCurrencyShop::Buy10)
        .op("Buy50", &FreeCurrencyShop::Buy50)
        .op("Buy100", &FreeCurrencyShop::Buy100);
}

} // namespace game
