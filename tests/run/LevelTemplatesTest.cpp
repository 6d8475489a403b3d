#include "run/GameFixture.h"

#include "game/progress/MoneyCounters.h"
#include "platform/scene/SceneDef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The game's own hazard, coin, effect and marker templates load and pass their checks,
// and every coin tag has a coin for the standard levels and one for the final level.
TEST(LevelTemplates, TheRunsTemplatesLoad) {
    game_testing::GameFixture game(FIVELANES_ASSETS_DIR);
    std::vector<std::string> names{"Rock",         "Spike",     "RockLast",     "SpikeLast",
                                   "HitEffect",    "MoveDust",  "PickupEffect", "EndEffect",
                                   "FinishEffect", "EndMarker", "Wall"};
    // Each standard level's own hazards.
    for (int level = 1; level <= 9; ++level)
        for (const char* hazard : {"Rock", "Spike"})
            names.push_back(hazard + std::to_string(level));
    for (const auto& currency : game::kCurrencies) {
        names.push_back(std::string(currency.coinTag));
        names.push_back(std::string(currency.coinTag) + "Last");
    }
    for (const auto& name : names) {
        std::vector<platform::LoadError> errors;
        const platform::TemplateDef* def = game.engine().assets().Template(name, errors);
        ASSERT_NE(def, nullptr) << name << ": "
                                << (errors.empty() ? std::string() : errors[0].message);
        if (name.rfind("Coin", 0) == 0) {
            const std::string tag = name.size() > 4 && name.substr(name.size() - 4) == "Last"
                                        ? name.substr(0, name.size() - 4)
                                        : name;
            EXPECT_EQ(def->root.tag, tag);
        }
    }
}

} // namespace
