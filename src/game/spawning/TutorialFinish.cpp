#include "game/spawning/TutorialFinish.h"

#include "game/progress/StoredKeys.h"
#include "game/run/Mover.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace game {

namespace {
constexpr float kMenuDelay = 1.5f;
} // namespace

void TutorialFinish::Register(platform::Registry& registry) {
    registry.Add<TutorialFinish>("Finish")
        .field("finishEffect", &TutorialFinish::finishEffect)
        .op("LoadNewScene", &TutorialFinish::LoadNewScene);
}

void TutorialFinish::LoadNewScene() {
    engine().LoadScene("Menu");
}

void TutorialFinish::OnFrame() {
    MarkerStep(*this);
}

void TutorialFinish::OnContact(std::string_view otherTag) {
    if (otherTag != "Player") return;
    // The marker stays and keeps moving until the menu replaces the scene; a second touch
    // in that time makes a second effect and a second call.
    engine().Spawn(finishEffect, gameObject().position());
    engine().store().SetInt(keys::kTutorialSeen, 1);
    engine().Invoke(*this, "LoadNewScene", kMenuDelay);
}

} // namespace game
