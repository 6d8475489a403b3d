// A level table with an eleventh row (scenes and level count made from it by
// eleven_levels.py, the game built on that count): the menu pages its level tiles, the
// eleventh level is bought and played by presses, and its best score is the menu's.

#include "common/ShippedGame.h"

#include "game/Levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using shipped::ShippedGame;

static_assert(game::kLevelCount == 11, "built on the table's count");

std::vector<std::string> TargetsOf(const ShippedGame& game) {
    std::vector<std::string> out;
    for (const auto& area : game.list().hitAreas)
        if (area.clickable && area.object) out.push_back(area.object.get()->path());
    return out;
}

// A thumb reaches each target of the page alone: at least 88x88 canvas px, no two overlap.
void ExpectThumbSized(const ShippedGame& game) {
    std::vector<platform::CanvasRect> rects;
    for (const auto& area : game.list().hitAreas)
        if (area.clickable) rects.push_back(area.rect);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const platform::CanvasRect& a = rects[i];
        EXPECT_GE(std::min(a.w, a.h), 88.0f) << "target " << i;
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const platform::CanvasRect& b = rects[j];
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << "targets " << i << " and " << j << " overlap";
        }
    }
}

bool Has(const std::vector<std::string>& all, const std::string& path) {
    return std::find(all.begin(), all.end(), path) != all.end();
}

TEST(ElevenLevels, TheMenuPagesItsTilesAndTheEleventhLevelIsBoughtAndPlayedByPresses) {
    ShippedGame game({}, {FIVELANES_ELEVEN_LEVELS_ASSETS});
    auto& store = game.store();
    store.SetInt("ShoweFirst", 1);
    for (int n = 2; n <= 10; ++n)
        store.SetInt("OpenLevel" + std::to_string(n), 1);
    store.SetInt("MoneyHell", 200); // the tenth level's currency buys the eleventh
    store.SetInt("Score11", 42);    // a run of level 11 just ended
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(game.engine().LoadSceneNow("Menu", &errors));
    game.Frames(2);

    // The first page of tiles: levels 1 to 9 and the tile that leads on; the second: back,
    // level 10, and level 11 for sale. Each page's targets are thumb-sized.
    struct Page {
        const char* tapFirst; // the tile that leads there ("" for the page shown first)
        std::vector<std::string> shown, hidden;
    };
    const Page pages[] = {
        {"",
         {"Levels/Tiles1/Level1", "Levels/Tiles1/Level9Entry/Open", "Levels/Tiles1/NextTiles"},
         {"Levels/Tiles2/Level10Entry/Open", "Levels/Tiles2/Level11Entry/Buy"}},
        {"More",
         {"Levels/Tiles2/PreviousTiles", "Levels/Tiles2/Level10Entry/Open",
          "Levels/Tiles2/Level11Entry/Buy"},
         {"Levels/Tiles1/Level1", "Levels/Tiles1/NextTiles"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.tapFirst);
        if (*page.tapFirst != '\0') {
            ASSERT_TRUE(game.TapText(page.tapFirst));
        }
        const std::vector<std::string> targets = TargetsOf(game);
        for (const std::string& path : page.shown)
            EXPECT_TRUE(Has(targets, path)) << path;
        for (const std::string& path : page.hidden)
            EXPECT_FALSE(Has(targets, path)) << path;
        ExpectThumbSized(game);
    }
    EXPECT_TRUE(game.Shows("150")); // level 11's price

    // Back and on again, then bought: the tile opens, with the best the menu raised.
    ASSERT_TRUE(game.TapText("Back"));
    EXPECT_TRUE(Has(TargetsOf(game), "Levels/Tiles1/Level1"));
    ASSERT_TRUE(game.TapText("More"));
    ASSERT_TRUE(game.TapTarget("Levels/Tiles2/Level11Entry/Buy"));
    game.Frames(2);
    EXPECT_EQ(store.GetInt("OpenLevel11"), 1);
    EXPECT_EQ(store.GetInt("MoneyHell"), 50);
    EXPECT_EQ(store.GetInt("maxScore11"), 42);
    ASSERT_TRUE(Has(TargetsOf(game), "Levels/Tiles2/Level11Entry/Open"));

    // Its tile plays it: the final level now, with its character steered by keys.
    ASSERT_TRUE(game.TapTarget("Levels/Tiles2/Level11Entry/Open"));
    ASSERT_TRUE(game.RunUntilScene("Level11", 3.0));
    game.Frames(2);
    EXPECT_TRUE(game.Shows("Level 11"));
    EXPECT_TRUE(game.DodgeFor(4.0));
    // The run keeps a score of its own under the level's key.
    EXPECT_LT(store.GetInt("Score11"), 42);
}

} // namespace
