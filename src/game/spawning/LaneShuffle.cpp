/*
 * Shuffles lanes by giving each a random key and sorting both vectors in step, so keys[k] belongs
 * to out[k] throughout.
 */
#include "game/spawning/LaneShuffle.h"

#include "platform/core/Random.h"

#include <cstddef>

namespace game {

void ShuffleLanes(platform::Random& random, const std::vector<float>& lanes,
                  std::vector<float>& keys, std::vector<float>& out) {
    keys.clear();
    out.clear();
    for (float lane : lanes) {
        keys.push_back(random.Range(0.0f, 1.0f));
        out.push_back(lane);
    }
    // Insertion sort: stable, and five lanes need nothing cleverer.
    for (std::size_t k = 1; k < keys.size(); ++k) {
        const float key = keys[k];
        const float lane = out[k];
        std::size_t j = k;
        // The strict < leaves equal keys in place, and testing j > 0 first keeps j - 1 from
        // wrapping. Keys 0.7, 0.2, 0.5 for lanes -1, -0.5, 0 give -0.5, 0, -1.
        for (; j > 0 && key < keys[j - 1]; --j) {
            keys[j] = keys[j - 1];
            out[j] = out[j - 1];
        }
        keys[j] = key;
        out[j] = lane;
    }
}

} // namespace game
