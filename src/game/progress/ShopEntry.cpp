/*
 * Runs one shop entry around its stored ownership state. Each frame step reads the state, and the
 * balance if the entry sells, shows the matching buttons, then gives up the chosen state if the
 * selection key holds another number. Buy and ChooseActive write the new state to the store and
 * leave the buttons to the next frame step. Entries hold no links to each other: the shared
 * selection key tells one that another was chosen.
 */
#include "game/progress/ShopEntry.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "game/progress/StoredKeys.h"
#include "game/progress/Visibility.h"

namespace game {

namespace {
constexpr std::int32_t kNotOwned = 0;
constexpr std::int32_t kOwned = 1;
constexpr std::int32_t kChosen = 2;
} // namespace

ShopEntry::ShopEntry(const Kind& kind) : selectionKey(kind.selectionKey), kind_(kind) {
    if (!kind.isDefault && kind.currencyField == nullptr) moneyName = std::string(keys::kMoneyGold);
}

void ShopEntry::OnStart() {
    auto& store = engine().store();
    if (!kind_.isDefault) {
        money = store.GetInt(moneyName);
        return;
    }
    // First start on an empty store (or after a reset): the default item is owned and
    // chosen. The selection is only set when none is stored, so a choice survives.
    if (store.GetInt(ownershipKey, 0) == kNotOwned) store.SetInt(ownershipKey, kChosen);
    if (store.GetInt(selectionKey, 0) == 0) store.SetInt(selectionKey, kDefaultSelection);
}

void ShopEntry::ShowMoney() {
    if (auto* label = moneyText.get()) label->text = platform::FormatInt(money);
}

void ShopEntry::OnFrame() {
    auto& store = engine().store();
    if (!kind_.isDefault) {
        // Writing the label before the read makes it lag: when the balance drops from 50 to 20,
        // this step still shows 50.
        if (kind_.labelLagsOneFrame) ShowMoney();
        money = store.GetInt(moneyName);
        if (!kind_.labelLagsOneFrame) ShowMoney();
    }
    isSoldOrChoose = store.GetInt(ownershipKey);
    ShowButtons();
    // If entry 3 is chosen and entry 5 then stores 5 as the selection, entry 3 drops from 2 to 1
    // here. Its buttons were already set from the old state, so they change one step later.
    if (store.GetInt(selectionKey) != number && isSoldOrChoose == kChosen)
        store.SetInt(ownershipKey, kOwned);
}

void ShopEntry::ShowButtons() {
    switch (isSoldOrChoose) {
    case kNotOwned:
        // The default entry has nothing to sell; it is owned from its first start.
        if (kind_.isDefault) return;
        SetShown(buy, money >= price);
        SetShown(deBuy, money < price);
        SetShown(choose, false);
        SetShown(chooseActive, false);
        return;
    case kOwned:
    case kChosen:
        SetShown(buy, false);
        SetShown(deBuy, false);
        // choose marks the entry in use; chooseActive is the one shown while the item is owned but
        // not in use.
        SetShown(choose, isSoldOrChoose == kChosen);
        SetShown(chooseActive, isSoldOrChoose == kOwned);
        return;
    default:
        return;
    }
}

void ShopEntry::Buy() {
    money = platform::SaturatingSub(money, price);
    if (auto* source = audioSource.get()) source->PlayOneShot(buySound);
    auto& store = engine().store();
    store.SetInt(ownershipKey, kOwned);
    store.SetInt(moneyName, money);
}

void ShopEntry::ChooseActive() {
    if (auto* source = audioSource.get()) source->PlayOneShot(chooseSound);
    auto& store = engine().store();
    store.SetInt(ownershipKey, kChosen);
    // Without this write, OnFrame would find another number selected and undo the chosen state.
    store.SetInt(selectionKey, number);
}

void ShopEntry::ResetPrefs() {
    keys::ResetPrefs(engine().store(), money);
}

} // namespace game
