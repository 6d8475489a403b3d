/*
 * Loads the "Menu" scene after a delay of timeOfScene: OnStart schedules Play under the same name
 * that Register gives the operation.
 */
#include "game/menus/SceneFirst.h"

#include "platform/core/Engine.h"

namespace game {

void SceneFirst::OnStart() {
    engine().Invoke(*this, "Play", timeOfScene);
}

void SceneFirst::Play() {
    engine().LoadScene("Menu");
}

void SceneFirst::Register(platform::Registry& registry) {
    registry.Add<SceneFirst>("SceneFirst")
        .field("timeOfScene", &SceneFirst::timeOfScene)
        .op("Play", &SceneFirst::Play);
}

} // namespace game
