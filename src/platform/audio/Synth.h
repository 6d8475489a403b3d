#pragma once
// Turns sound and music descriptions into mono samples, once, at load. Deterministic:
// the same description gives the same samples on every machine run.

#include "platform/audio/SoundFormat.h"

#include <vector>

namespace platform {

constexpr int kSynthRate = 48000; // samples per second

// The whole sound: attack + decay + sustain + release seconds of samples.
void RenderSound(const SoundDesc& sound, std::vector<float>& out);

// A song. A looping song comes out as one period whose end joins its start (the tails
// of the last notes ring on into its first samples) and, in `intro`, the first samples
// as they sound the first time, before anything rang. A song that does not loop comes
// out whole, its last notes' tails included, and `intro` is empty.
void RenderMusic(const MusicDesc& music, std::vector<float>& out, std::vector<float>& intro);

} // namespace platform
