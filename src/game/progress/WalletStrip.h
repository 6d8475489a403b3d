#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

namespace platform {
class Registry;
}

namespace game {

// The menu's wallet: `amounts` holds one label per currency, in the game's currency order
// (gold first), each rewritten every frame step from the store, where the menu's shops
// and level entries keep the balances.
class WalletStrip : public platform::Component {
  public:
    platform::RefList<platform::Text> amounts;

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override { Show(); }
    void OnFrame() override { Show(); }

  private:
    void Show();
};

} // namespace game
