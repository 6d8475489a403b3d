#pragma once

#include <vector>

namespace platform {
class Random;
}

namespace game {

// A fresh random order of the lanes: one random key in [0, 1] per lane, drawn in lane
// order before sorting, then a stable sort by key (lanes with equal keys keep their
// order). The hazards of a wave take the first lanes of it, so they never share a lane.
// `keys` and `out` are the caller's, kept between waves so a wave allocates nothing.
void ShuffleLanes(platform::Random& random, const std::vector<float>& lanes,
                  std::vector<float>& keys, std::vector<float>& out);

} // namespace game
