#pragma once

#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A component that owns a key of its own in the store, which no other entry may share.
// The scene check for distinct ownership keys finds every such component through this.
class OwnsStoredKey {
  public:
    virtual ~OwnsStoredKey() = default;
    virtual const std::string& OwnedKey() const = 0;
    // The field that names the key, for error messages.
    virtual std::string_view OwnedKeyField() const = 0;
};

// The state machine of a shop entry that sells one character or trail, shared by the
// character and trail shops and by their default entries. Ownership lives in the store
// under the entry's own key: 0 not owned, 1 owned, 2 owned and chosen. In every frame step
// the entry shows its buttons by that state and, when it is chosen but the selection key
// names another number, demotes itself to 1; choosing therefore leaves exactly one entry
// chosen a frame later. States outside 0..2 leave the buttons as they were.
//
// Purchases trust the buttons: Buy charges the price without testing the balance, since
// `buy` is shown only while the balance covers it.
class ShopEntry : public platform::Component, public OwnsStoredKey {
  public:
    // What tells the shops' entries apart: the keys and field names they answer to, and
    // the two rules in which they differ.
    struct Kind {
        // The selection key: "SelectedCharacter" or "SelectedTrail".
        std::string_view selectionKey;
        // Field names: the ownership key, the entry number, the selection key.
        const char* ownershipField;
        const char* numberField;
        const char* selectionField;
        // The field that names the currency; none where the entry always pays in gold.
        const char* currencyField = nullptr;
        // The default entry owns and chooses its item at its first start and sells nothing.
        bool isDefault = false;
        // The trail shop's balance label shows the balance read in the previous frame step.
        bool labelLagsOneFrame = false;
    };

    // ---- Set in the scene ---------------------------------------------------------------
    platform::Ref<platform::Text> moneyText;
    std::string moneyName;    // currency key; "MoneyGold" where the kind names no currency field
    std::string ownershipKey; // ChoosePlayer / ChooseTrail
    std::int32_t price = 0;
    platform::Ref<platform::Button> buy;
    platform::Ref<platform::Button> deBuy;
    platform::Ref<platform::Button> choose;
    platform::Ref<platform::Button> chooseActive;
    platform::Ref<platform::AudioSource> audioSource;
    platform::AudioClip buySound;
    platform::AudioClip chooseSound;
    std::int32_t number = 0; // numOfCharacter / numOfTrail

    void Buy();
    void ChooseActive();
    void ResetPrefs();

    const std::string& OwnedKey() const override { return ownershipKey; }
    std::string_view OwnedKeyField() const override { return kind_.ownershipField; }

    // The number a default entry stores as the selection when none is stored, whatever
    // its own number field holds.
    static constexpr std::int32_t kDefaultSelection = 10;

  protected:
    explicit ShopEntry(const Kind& kind);

    // Registers an entry type under the field names of its kind, in declaration order; a
    // default entry has no balance, price, buy buttons, purchase sound, Buy or ResetPrefs.
    template <class T>
    static void RegisterEntry(platform::Registry& registry, const char* name, const Kind& kind);

    void OnStart() override;
    void OnFrame() override;

    // ---- Run state ----------------------------------------------------------------------
    std::int32_t money = 0;          // balance of the entry's currency as last read
    std::int32_t isSoldOrChoose = 0; // ownership state as last read
    std::string selectionKey;        // read-only

  private:
    void ShowMoney();
    void ShowButtons();

    Kind kind_;
};

template <class T>
void ShopEntry::RegisterEntry(platform::Registry& registry, const char* name, const Kind& kind) {
    auto type = registry.Add<T>(name);
    const bool sells = !kind.isDefault;
    if (sells) type.state("money", &ShopEntry::money);
    type.state("isSoldOrChoose", &ShopEntry::isSoldOrChoose);
    if (sells) type.field("moneyText", &ShopEntry::moneyText);
    if (sells && kind.currencyField != nullptr)
        type.field(kind.currencyField, &ShopEntry::moneyName);
    type.field(kind.ownershipField, &ShopEntry::ownershipKey);
    if (sells)
        type.field("price", &ShopEntry::price)
            .field("buy", &ShopEntry::buy)
            .field("deBuy", &ShopEntry::deBuy);
    type.field("choose", &ShopEntry::choose)
        .field("chooseActive", &ShopEntry::chooseActive)
        .field("audioSource", &ShopEntry::audioSource);
    if (sells) type.field("buySound", &ShopEntry::buySound);
    type.field("chooseSound", &ShopEntry::chooseSound)
        .field(kind.numberField, &ShopEntry::number)
        .state(kind.selectionField, &ShopEntry::selectionKey);
    if (sells) type.op("Buy", &ShopEntry::Buy);
    type.op("ChooseActive", &ShopEntry::ChooseActive);
    if (sells) type.op("ResetPrefs", &ShopEntry::ResetPrefs);
}

} // namespace game
