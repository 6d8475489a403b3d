/*
 * Shuffles lanes by drawing one random key per lane, in input order, and sorting on the keys.
 */
#include "spawning/LaneShuffle.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace game {

std::vector<float> ShuffleLanes(platform::Random& random, const std::vector<float>& lanes) {
    std::vector<std::pair<float, float>> keyed; // (key, lane)
    keyed.reserve(lanes.size());
    for (float lane : lanes)
        keyed.emplace_back(random.Range(0.0f, 1.0f), lane);
    // Stable, so equal keys keep input order: keys 0.7, 0.2, 0.2 for lanes A, B, C give B, C, A.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<float> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed)
        out.push_back(k.second);
    return out;
}

} // namespace game
