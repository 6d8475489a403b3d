// How long a player has to dodge on each shipped level: from the moment a hazard shows on
// the canvas to the moment it would touch the character, less the time a one-lane swipe
// takes to carry the character out of its way. Measured as the game plays, on the
// shipped scenes with the view the game shows, for every hazard of the first 180 s.

#include "ShippedGame.h"

#include "game/Levels.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

namespace {

// No level asks for a quicker reaction than this before its 180th second.
constexpr double kShortestReaction = 0.4;
constexpr double kChecked = 180.0;

platform::GameObject* Player(platform::Engine& engine) {
    return engine.FindWithTag("Player").get();
}

float HalfHeight(const platform::GameObject& o) {
    const auto* box = o.GetComponent<platform::BoxCollider>();
    return box != nullptr ? box->size.y * 0.5f : 0.0f;
}
float HalfWidth(const platform::GameObject& o) {
    const auto* box = o.GetComponent<platform::BoxCollider>();
    return box != nullptr ? box->size.x * 0.5f : 0.0f;
}

// Seconds from the end of a swipe up to the character no longer overlapping, in height,
// a hazard of its lane: a hazard's box and its own, half each.
double DodgeTime(shipped::ShippedGame& game, float hazardHalfHeight) {
    platform::GameObject* player = Player(game.engine());
    const float from = player->position().y;
    const float clear = HalfHeight(*player) + hazardHalfHeight;
    game.input().FingerDown(1, 640.0f, 360.0f);
    game.Frame();
    game.input().FingerUp(1, 640.0f, 300.0f);
    int frames = 0;
    for (; frames < 60 && std::abs(Player(game.engine())->position().y - from) < clear; ++frames)
        game.Frame();
    return frames * shipped::kFrame;
}

struct Window {
    double shortest = std::numeric_limits<double>::infinity(); // seen to touching, seconds
    double at = 0.0;                                           // level time it was seen
    int hazards = 0;
    double dodge = 0.0;
};

// Plays LevelN with nobody at the controls and the character's collider off (no hit
// shakes the view or ends the run), following every hazard from the first frame its
// sprite is drawn on the canvas to the frame its box reaches the character's.
Window Measure(int level) {
    shipped::ShippedGame game;
    platform::Engine& engine = game.engine();
    EXPECT_TRUE(engine.LoadSceneNow("Level" + std::to_string(level)));
    game.Frame();
    Window w;
    platform::GameObject* player = Player(engine);
    if (player == nullptr) {
        ADD_FAILURE() << "Level" << level << " has no character";
        return w;
    }
    player->GetComponent<platform::BoxCollider>()->SetEnabled(false);
    const float front = player->position().x + HalfWidth(*player);
    std::map<std::uint64_t, double> seen; // hazard id: level time first drawn on the canvas
    float hazardHalfHeight = 0.0f;
    // Before the final level's end marker comes; every hazard seen before 180 s is there.
    while (engine.levelTimeExact() < kChecked + 2.0 && Player(engine) != nullptr) {
        game.Frame();
        const double now = engine.levelTimeExact();
        for (const auto& item : game.list().items) {
            const platform::GameObject* o = item.object.get();
            if (item.kind != platform::DrawItem::Kind::Quad || o == nullptr ||
                o->tag() != "Enemy" || seen.count(o->id()))
                continue;
            if (item.dest.x < platform::kCanvasWidth && item.dest.x + item.dest.w > 0.0f)
                seen[o->id()] = now;
        }
        for (const auto& object : engine.objects()) {
            if (object->tag() != "Enemy") continue;
            auto it = seen.find(object->id());
            if (it == seen.end() || it->second < 0.0) continue;
            if (object->position().x - HalfWidth(*object) > front) continue;
            // Its box touches the character's now: a player had this long.
            if (it->second < kChecked) {
                ++w.hazards;
                hazardHalfHeight = std::max(hazardHalfHeight, HalfHeight(*object));
                if (now - it->second < w.shortest) {
                    w.shortest = now - it->second;
                    w.at = it->second;
                }
            }
            it->second = -1.0; // counted
        }
    }
    // The character is there still: the dodge measured on the same level, from its lane.
    if (Player(engine) != nullptr) w.dodge = DodgeTime(game, hazardHalfHeight);
    return w;
}

TEST(ReactionWindow, NoLevelAsksForAQuickerDodgeThanFourTenthsOfASecondBeforeItsThirdMinute) {
    std::printf("level  hazards  shortest sight (s)  seen at (s)  dodge (s)  reaction left (s)\n");
    for (int level = 1; level <= game::kLevelCount; ++level) {
        const Window w = Measure(level);
        ASSERT_GT(w.hazards, 100) << "Level" << level << " sent few hazards in 180 s";
        ASSERT_GT(w.dodge, 0.0) << "Level" << level << ": the swipe did not move the character";
        const double left = w.shortest - w.dodge;
        std::printf("%5d  %7d  %18.3f  %11.1f  %9.3f  %17.3f\n", level, w.hazards, w.shortest, w.at,
                    w.dodge, left);
        EXPECT_GE(left, kShortestReaction) << "Level" << level << ": a hazard seen at " << w.at
                                           << " s leaves " << left << " s to react";
    }
}

} // namespace
