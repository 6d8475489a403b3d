#include "game/menus/Splash.h"

#include "game/progress/StoredKeys.h"
#include "platform/core/Engine.h"

namespace game {

void Splash::OnStart() {
    engine().Invoke(*this, "Play", timeOfScene);
}

void Splash::Play() {
    auto& store = engine().store();
    if (store.GetInt(keys::kTutorialSeen, 0) != 0) {
        engine().LoadScene("Menu");
        return;
    }
    engine().LoadScene("First");
    // The first-launch volumes go in with the load request, so the tutorial's audio
    // settings already read them when its components start.
    store.SetFloat(keys::kVolumeMusic, -15.0f);
    store.SetFloat(keys::kVolumeSounds, -15.0f);
}

void Splash::Register(platform::Registry& registry) {
    registry.Add<Splash>("SceneChange")
        .field("timeOfScene", &Splash::timeOfScene)
        .op("Play", &Splash::Play);
}

} // namespace game
