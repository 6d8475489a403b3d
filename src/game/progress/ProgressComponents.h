#pragma once

#include <string>

namespace platform {
class Engine;
class Registry;
} // namespace platform

namespace game {

struct MoneyCounters;

void RegisterProgressComponents(platform::Registry& registry);

// The ten currency counters in the dump, read from the engine's long-lived state.
void InstallProgress(platform::Engine& engine);

// The dump's "money" section: {"moneyGold":N,...,"moneyHell":N}.
std::string MoneyDumpJson(const MoneyCounters& money);
// Reads what MoneyDumpJson wrote; false (and `money` unchanged) when it cannot.
bool MoneyRestoreJson(const std::string& text, MoneyCounters& money);

} // namespace game
