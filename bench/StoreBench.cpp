// The settings store is read in every frame step of most shop and menu components, so a
// read must stay cheap and must never allocate.

#include "AllocationCounter.h"
#include "os/posix/PosixStoreFiles.h"
#include "platform/store/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Keys with a number: "Score" + std::to_string(i) trips a false GCC 12 overflow warning.
std::string Numbered(const char* prefix, int n) {
    std::string key = prefix;
    key += std::to_string(n);
    return key;
}

// About as many keys as the game keeps: balances, scores, best scores, shop entries.
void FillLikeTheGame(platform::SettingsStore& store) {
    const char* currencies[] = {"Gold", "Turtle", "Candy", "Log",    "Feather",
                                "Fish", "Dice",   "Horn",  "Powder", "Hell"};
    for (const char* c : currencies)
        store.SetInt(std::string("Money") + c, 100);
    for (int i = 1; i <= 10; ++i) {
        store.SetInt(Numbered("Score", i), i);
        store.SetInt(Numbered("maxScore", i), i * 2);
        store.SetInt(Numbered("Character", i), 1);
        store.SetInt(Numbered("Trail", i), 1);
        store.SetInt(Numbered("Level", i), 1);
    }
    for (const char* key : {"SelectedCharacter", "SelectedTrail", "ShoweFirst", "End", "DeathMenu",
                            "CheckWifi", "Shield"})
        store.SetInt(key, 1);
    store.SetFloat("VolumeMusic", -15.0f);
    store.SetFloat("VolumeSounds", -15.0f);
}

platform::SettingsStore GameSizedStore() {
    platform::SettingsStore store([](const std::string&) {});
    FillLikeTheGame(store);
    return store;
}

constexpr std::string_view kReadKeys[] = {
    "MoneyGold", "SelectedCharacter", "Score7",  "maxScore3",
    "Trail4",    "MoneyHell",         "Missing", "VolumeMusic"};

void CheckNoAllocation(benchmark::State& state, std::size_t before) {
    const std::size_t made = bench::Allocations() - before;
    state.counters["allocations"] = static_cast<double>(made);
    if (made != 0) state.SkipWithError("a store read allocated");
}

void BM_StoreReadInt(benchmark::State& state) {
    const platform::SettingsStore store = GameSizedStore();
    std::size_t i = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(kReadKeys[i]));
        i = (i + 1) % std::size(kReadKeys);
    }
    CheckNoAllocation(state, before);
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadFloat(benchmark::State& state) {
    const platform::SettingsStore store = GameSizedStore();
    const std::size_t before = bench::Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetFloat("VolumeMusic"));
    CheckNoAllocation(state, before);
}
BENCHMARK(BM_StoreReadFloat);

// Rewriting a key that exists: the per-frame writes (scores, the connectivity flag).
void BM_StoreWrite(benchmark::State& state) {
    platform::SettingsStore store = GameSizedStore();
    std::int32_t value = 0;
    for (auto _ : state)
        store.SetInt("Score7", ++value);
}
BENCHMARK(BM_StoreWrite);

// One autosave of a game-sized store: temp file, fsync, backup, rename, fsync folder.
void BM_StoreSaveToFile(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fivelanes-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temp folder");
        return;
    }
    platform::SettingsStore store([](const std::string&) {});
    store.Open(std::make_unique<platform::PosixStoreFiles>(pattern));
    FillLikeTheGame(store);
    std::int32_t value = 0;
    for (auto _ : state) {
        store.SetInt("Score7", ++value);
        store.Save();
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_StoreSaveToFile)->Unit(benchmark::kMicrosecond);

} // namespace
