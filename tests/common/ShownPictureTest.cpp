// A frame is presented only when its picture differs from the one on the screen: the
// quads, the clear colour, the sprites or the window changed.

#include "frontend/common/ShownPicture.h"
#include "frontend/common/GameSession.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
inline void PrintTo(const CanvasRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
} // namespace platform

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

// The changed part of a picture holds every quad that differs, where it was and where it
// is; a pixel outside it is under the same quads as before. Whatever else changed, the
// whole canvas.
TEST(ShownPicture, TheChangedPartHoldsWhatDiffersOldAndNew) {
    using R = platform::CanvasRect;
    std::vector<ExpandedQuad> quads(4);
    quads[0].dest = {0, 0, 1280, 720}; // a backdrop
    quads[1].dest = {100, 100, 50, 50};
    quads[2].dest = {400, 300, 20, 10};
    quads[3].dest = {1200, 650, 200, 200}; // beyond the canvas's corner
    const platform::Color clear{0, 0, 0, 1};
    const R whole{0, 0, 1280, 720};
    struct Case {
        const char* what;
        void (*change)(std::vector<ExpandedQuad>&);
        R area;
    };
    const Case cases[] = {
        {"another frame", [](auto& q) { q[1].frame = 1; }, {100, 100, 50, 50}},
        {"moved", [](auto& q) { q[2].dest.x = 500; }, {400, 300, 120, 10}},
        {"two apart",
         [](auto& q) {
             q[1].tint.a = 0.5f;
             q[2].flipX = true;
         },
         {100, 100, 320, 210}},
        {"clipped by the canvas", [](auto& q) { q[3].frame = 1; }, {1200, 650, 80, 70}},
        {"one more",
         [](auto& q) {
             q.push_back(q[2]);
             q.back().dest.y = 0;
         },
         {400, 0, 20, 10}},
        {"the last gone", [](auto& q) { q.pop_back(); }, {1200, 650, 80, 70}},
        // Every quad after the one taken away is in another place in the order.
        {"one gone from the middle",
         [](auto& q) { q.erase(q.begin() + 1); },
         {100, 100, 1180, 620}},
    };
    for (const Case& c : cases) {
        frontend::ShownPicture shown;
        ASSERT_TRUE(shown.Changed(quads, clear, 1));
        EXPECT_EQ(shown.changedArea(), whole) << c.what << ": nothing shown before";
        std::vector<ExpandedQuad> changed = quads;
        c.change(changed);
        ASSERT_TRUE(shown.Changed(changed, clear, 1)) << c.what;
        EXPECT_EQ(shown.changedArea(), c.area) << c.what;
        EXPECT_TRUE(shown.Changed(quads, clear, 1)) << c.what << ", and back";
        EXPECT_EQ(shown.changedArea(), c.area) << c.what << ", and back";
        EXPECT_TRUE(shown.Changed(changed, {0, 0, 1, 1}, 1));
        EXPECT_EQ(shown.changedArea(), whole) << c.what << ": another clear colour";
        EXPECT_TRUE(shown.Changed(quads, {0, 0, 1, 1}, 2));
        EXPECT_EQ(shown.changedArea(), whole) << c.what << ": other sprites";
        shown.Invalidate();
        EXPECT_TRUE(shown.Changed(quads, {0, 0, 1, 1}, 2));
        EXPECT_EQ(shown.changedArea(), whole) << c.what << ": the window changed";
    }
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
