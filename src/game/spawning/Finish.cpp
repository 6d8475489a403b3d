#include "game/spawning/Finish.h"

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "game/progress/StoredKeys.h"
#include "game/run/Mover.h"

namespace game {

namespace {
constexpr float kMenuDelay = 1.5f;
} // namespace

void Finish::Register(platform::Registry& registry) {
    registry.Add<Finish>("Finish")
        .field("finishEffect", &Finish::finishEffect)
        .op("LoadNewScene", &Finish::LoadNewScene);
}

void Finish::LoadNewScene() {
    engine().LoadScene("Menu");
}

void Finish::OnFrame() {
    MarkerStep(*this);
}

void Finish::OnContact(std::string_view otherTag) {
    if (otherTag != "Player") return;
    // The marker stays and keeps moving until the menu replaces the scene; a second touch
    // in that time makes a second effect and a second call.
    engine().Spawn(finishEffect, gameObject().position());
    engine().store().SetInt(keys::kShoweFirst, 1);
    engine().Invoke(*this, "LoadNewScene", kMenuDelay);
}

} // namespace game
