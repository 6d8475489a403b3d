// A frame is presented only when its picture differs from the one on the screen: the
// quads, the clear colour, the sprites or the window changed.

#include "frontend/common/ShownPicture.h"
#include "frontend/common/GameSession.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ExpandedQuad;

TEST(ShownPicture, ChangesWithTheQuadsTheClearTheSpritesAndTheWindow) {
    frontend::ShownPicture shown;
    std::vector<ExpandedQuad> quads(3);
    quads[1].dest = {10, 20, 30, 40};
    const platform::Color clear{0.1f, 0.2f, 0.3f, 1.0f};
    EXPECT_TRUE(shown.Changed(quads, clear, 1)); // nothing shown yet
    EXPECT_FALSE(shown.Changed(quads, clear, 1));

    struct Case {
        const char* what;
        void (*change)(std::vector<ExpandedQuad>&);
    };
    const Case cases[] = {
        {"moved by a hundredth of a pixel", [](auto& q) { q[1].dest.x += 0.01f; }},
        {"another frame of its animation", [](auto& q) { q[1].frame = 2; }},
        {"faded", [](auto& q) { q[2].tint.a = 0.5f; }},
        {"flipped", [](auto& q) { q[0].flipX = true; }},
        {"one more", [](auto& q) { q.push_back({}); }},
        {"one fewer", [](auto& q) { q.pop_back(); }},
    };
    for (const Case& c : cases) {
        std::vector<ExpandedQuad> changed = quads;
        c.change(changed);
        EXPECT_TRUE(shown.Changed(changed, clear, 1)) << c.what;
        EXPECT_FALSE(shown.Changed(changed, clear, 1)) << c.what;
        EXPECT_TRUE(shown.Changed(quads, clear, 1)) << c.what << ", and back";
    }
    EXPECT_TRUE(shown.Changed(quads, {0, 0, 0, 1}, 1));
    EXPECT_TRUE(shown.Changed(quads, {0, 0, 0, 1}, 2)); // another palette, the same quads
    shown.Invalidate();                                 // the window was exposed
    EXPECT_TRUE(shown.Changed(quads, {0, 0, 0, 1}, 2));
    EXPECT_FALSE(shown.Changed(quads, {0, 0, 0, 1}, 2));
}

// The shipped menu, idle: most of its frames show the picture of the frame before, while
// a level's scrolling changes every frame.
TEST(ShownPicture, TheIdleMenuPresentsAFewFramesALevelEveryOne) {
    frontend::BootOptions boot;
    boot.builtInAssets = FIVELANES_ASSETS_DIR;
    boot.seed = 5;
    frontend::GameSession session(boot);
    platform::Engine& engine = session.engine();
    platform::SpriteBank sprites;
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(sprites.Load(engine.assets(), "", errors));
    auto presented = [&](const char* scene, int frames) {
        EXPECT_TRUE(engine.LoadSceneNow(scene));
        for (int i = 0; i < 180; ++i) // past the opening animations
            engine.Frame(1.0 / 60);
        frontend::ShownPicture shown;
        platform::DrawList list;
        std::vector<ExpandedQuad> quads;
        int count = 0;
        for (int i = 0; i < frames; ++i) {
            engine.Frame(1.0 / 60);
            platform::BuildDrawList(engine, sprites, nullptr, list);
            platform::ExpandQuads(list, sprites, quads);
            count += shown.Changed(quads, list.clear, sprites.generation()) ? 1 : 0;
        }
        return count;
    };
    const int menu = presented("Menu", 240);
    EXPECT_GE(menu, 1);
    EXPECT_LE(menu, 60) << "of 240 frames";
    EXPECT_EQ(presented("Level10", 240), 240);
}

} // namespace
