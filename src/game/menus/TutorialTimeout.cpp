/*
 * Loads the "Menu" scene once the delay set in the start step has passed.
 */
#include "game/menus/TutorialTimeout.h"

#include "platform/core/Engine.h"

namespace game {

void TutorialTimeout::OnStart() {
    engine().Invoke(*this, "Play", timeOfScene);
}

void TutorialTimeout::Play() {
    engine().LoadScene("Menu");
}

void TutorialTimeout::Register(platform::Registry& registry) {
    // Registered as "SceneFirst", so scenes must use that name.
    registry.Add<TutorialTimeout>("SceneFirst")
        .field("timeOfScene", &TutorialTimeout::timeOfScene)
        .op("Play", &TutorialTimeout::Play);
}

} // namespace game
