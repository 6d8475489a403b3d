#pragma once

#include "game/run/RunLookups.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

namespace platform {
class Registry;
}

namespace game {

// Shows the run's score, half the level time in whole points, and stores it under the
// level's score key every frame until the run is over, raising the level's best with it.
class RunScore : public platform::Component {
  public:
    platform::Ref<platform::Text> score;
    platform::ObjectRef player; // replaced at the start step by the object tagged "Player"
    std::string scoreLevel;     // "Score1" ... "Score10"

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    std::int32_t scoreInt = 0;
    std::string bestKey_; // "maxScore4" of "Score4", raised as the run's score passes it
    CharacterLookup character_;
};

} // namespace game
