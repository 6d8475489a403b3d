/*
 * Fills menu labels straight from the store, pairing label i with row i of kCurrencies.
 */
#include "game/progress/WalletStrip.h"

#include "game/progress/MoneyCounters.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"

#include <cstddef>

namespace game {

void WalletStrip::Show() {
    const auto& store = engine().store();
    // Stops at the shorter of the two lists: three labels show rows 0 to 2, and surplus labels
    // keep their text.
    for (std::size_t i = 0; i < amounts.size() && i < kCurrencies.size(); ++i)
        if (auto* text = amounts[i].get())
            text->text = platform::FormatInt(store.GetInt(kCurrencies[i].storeKey));
}

void WalletStrip::Register(platform::Registry& registry) {
    registry.Add<WalletStrip>("WalletStrip").field("amounts", &WalletStrip::amounts);
}

} // namespace game
