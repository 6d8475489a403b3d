#include "game/menus/SceneChange.h"

#include "platform/core/Engine.h"
#include "game/progress/StoredKeys.h"

namespace game {

void SceneChange::OnStart() {
    engine().Invoke(*this, "Play", timeOfScene);
}

void SceneChange::Play() {
    auto& store = engine().store();
    if (store.GetInt(keys::kShoweFirst, 0) != 0) {
        engine().LoadScene("Menu");
        return;
    }
    engine().LoadScene("First");
    // The first-launch volumes go in with the load request, so the tutorial's audio
    // settings already read them when its components start.
    store.SetFloat(keys::kVolumeMusic, -15.0f);
    store.SetFloat(keys::kVolumeSounds, -15.0f);
}

void SceneChange::Register(platform::Registry& registry) {
    registry.Add<SceneChange>("SceneChange")
        .field("timeOfScene", &SceneChange::timeOfScene)
        .op("Play", &SceneChange::Play);
}

} // namespace game
