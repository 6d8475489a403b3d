#pragma once

#include "game/progress/MoneyCounters.h"
#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"

#include <cstdint>

namespace platform {
class AudioSource;
class Registry;
} // namespace platform

namespace game {

// Free grants of every currency at once. Each grant adds to the balance stored at that
// moment, not to the copy taken when the scene started: a purchase made in between (a
// trail bought in the same scene) must not be written back over.
class FreeCurrencyShop : public platform::Component {
  public:
    platform::Ref<platform::AudioSource> audioSource1;
    platform::Ref<platform::AudioSource> audioSource2;
    platform::Ref<platform::AudioSource> audioSource3;
    platform::AudioClip buySound;

    void Buy10();
    void Buy50();
    void Buy100();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;

  private:
    void Grant(const platform::Ref<platform::AudioSource>& source, std::int32_t amount);

    // Copies of the ten stored balances, in currency order, as last read or written.
    MoneyCounters copies_;
};

} // namespace game
