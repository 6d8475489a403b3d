/*
 * Adds a fixed amount to all ten stored currencies at the press of a button. The three Buy methods
 * differ only in amount and audio source and meet in Grant, which updates the store and the local
 * copies together. The copies serve the state dump; Grant does not compute from them.
 */
#include "game/progress/DonateShop.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

namespace game {

void DonateShop::OnStart() {
    const auto& store = engine().store();
    for (const auto& c : kCurrencies)
        copies_.*c.counter = store.GetInt(c.storeKey);
}

void DonateShop::Buy10() {
    Grant(audioSource1, 10);
}
void DonateShop::Buy50() {
    Grant(audioSource2, 50);
}
void DonateShop::Buy100() {
    Grant(audioSource3, 100);
}

void DonateShop::Grant(const platform::Ref<platform::AudioSource>& source, std::int32_t amount) {
    // A missing audio source only silences the sound; the grant below still goes through.
    if (auto* s = source.get()) s->PlayOneShot(buySound);
    auto& store = engine().store();
    for (const auto& c : kCurrencies) {
        std::int32_t& copy = copies_.*c.counter;
        copy = platform::SaturatingAdd(store.GetInt(c.storeKey), amount);
        store.SetInt(c.storeKey, copy);
    }
}

void DonateShop::Register(platform::Registry& registry) {
    auto type = registry.Add<DonateShop>("DonateShop");
    for (const auto& c : kCurrencies) {
        // Copied out so that the lambda captures the member pointer by value and holds no
        // reference to the loop variable.
        auto member = c.counter;
        type.state(c.counterName.data(), [member](const DonateShop& d) -> platform::DumpValue {
            return static_cast<std::int64_t>(d.copies_.*member);
        });
    }
    type.field("audioSource1", &DonateShop::audioSource1)
        .field("audioSource2", &DonateShop::audioSource2)
        .field("audioSource3", &DonateShop::audioSource3)
        .field("buySound", &DonateShop::buySound)
        .op("Buy10", &DonateShop::Buy10)
        .op("Buy50", &DonateShop::Buy50)
        .op("Buy100", &DonateShop::Buy100);
}

} // namespace game
