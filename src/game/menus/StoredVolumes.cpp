/*
 * Copies the stored music and sounds volumes to the mixer on creation, using kFirstLaunchVolume
 * for a missing one.
 */
#include "game/menus/StoredVolumes.h"

#include "game/progress/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"

#include <cmath>

namespace game {

void StoredVolumes::OnCreate() {
    const auto& store = engine().store();
    // NaN marks a missing key, because any ordinary default, such as 0, could also be a volume the
    // player chose.
    const float unset = std::nanf("");
    const auto volume = [&](std::string_view key) {
        const float v = store.GetFloat(key, unset);
        return std::isnan(v) ? kFirstLaunchVolume : v;
    };
    engine().mixer().SetFloat("volumeMusic", volume(keys::kVolumeMusic));
    engine().mixer().SetFloat("volumeSounds", volume(keys::kVolumeSounds));
}

void StoredVolumes::Register(platform::Registry& registry) {
    registry.Add<StoredVolumes>("StoredVolumes");
}

} // namespace game
