// The mixer runs on the audio device's clock and the synthesiser at every start of the
// game: one second of sound must mix in a small part of a second, and every sound and
// song of the game must be ready before the first frame.

#include "platform/assets/AssetLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using platform::Mixer;

constexpr std::size_t kBlock = 480; // 10 ms, as a front end pulls it

// One second of 48 kHz stereo, mixed in 10 ms blocks with `voices` plays going on.
void MixOneSecond(benchmark::State& state, int voices) {
    platform::SoundBank bank;
    platform::SoundDesc d;
    d.wave = platform::Wave::Square;
    d.sustain = 1.0f;
    d.volume = 0.1f;
    for (int i = 0; i < voices; ++i) {
        d.freq = 110.0f * static_cast<float>(i + 1);
        bank.Add("clip" + std::to_string(i), d);
    }
    std::array<platform::AudioSource, 16> sources;
    Mixer mixer(bank);
    for (int i = 0; i < voices; ++i)
        mixer.Play(sources[static_cast<std::size_t>(i)],
                   platform::AudioClip{"clip" + std::to_string(i)}, true);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(Mixer::kSampleRate);
             done += kBlock) {
            mixer.Mix(out.data(), kBlock);
            benchmark::DoNotOptimize(out.data());
        }
    }
    if (mixer.activeVoices() != static_cast<std::size_t>(voices))
        state.SkipWithError("a voice stopped");
}

void BM_MixOneSecond16Voices(benchmark::State& state) {
    MixOneSecond(state, 16);
}
BENCHMARK(BM_MixOneSecond16Voices)->Unit(benchmark::kMillisecond);

void BM_MixOneSecondOfSilence(benchmark::State& state) {
    MixOneSecond(state, 0);
}
BENCHMARK(BM_MixOneSecondOfSilence)->Unit(benchmark::kMicrosecond);

// Every sound and song of the game's assets, read, checked and synthesised.
void BM_SynthesiseTheGame(benchmark::State& state) {
    platform::Registry registry;
    platform::RegisterPlatformComponents(registry);
    platform::AssetLibrary assets(registry);
    assets.AddFolder(FIVELANES_ASSETS_DIR);
    std::size_t clips = 0;
    for (auto _ : state) {
        platform::SoundBank bank;
        std::vector<platform::LoadError> errors;
        if (!bank.Load(assets, errors)) state.SkipWithError(errors[0].message.c_str());
        clips = bank.size();
        benchmark::DoNotOptimize(bank);
    }
    state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_SynthesiseTheGame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One second of one sound: what every distinct note of a song costs, per second of it.
void BM_SynthesiseOneSecond(benchmark::State& state) {
    platform::SoundDesc d;
    d.wave = static_cast<platform::Wave>(state.range(0));
    d.freq = 440.0f;
    d.slide = -100.0f;
    d.vibratoDepth = 0.02f;
    d.vibratoRate = 6.0f;
    d.attack = 0.01f;
    d.decay = 0.1f;
    d.sustain = 0.79f;
    d.release = 0.1f;
    d.sustainLevel = 0.6f;
    std::vector<float> out;
    for (auto _ : state) {
        platform::RenderSound(d, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SynthesiseOneSecond)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
