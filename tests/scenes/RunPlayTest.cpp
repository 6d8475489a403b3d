// The shipped levels as a player meets them: what the death screen tells, read from the
// screen.

#include "ShippedGame.h"

#include <string>

namespace {

using shipped::ShippedGame;

// The death screen counts its automatic restart down on screen, and the restart still
// comes 10 s after the death.
TEST_F(ShippedGame, TheDeathScreenCountsDownToItsRestart) {
    Run("seed 3\nstore int ShoweFirst 1\nload Level1\ndt 0.05");
    int frames = 0;
    while (!RectOf("DeathScreen") && frames < 6000) {
        Run("frames 1");
        ++frames;
    }
    ASSERT_TRUE(RectOf("DeathScreen")) << "standing still never ended the run";
    // The screen opens in this frame; its start step (the restart scheduled) in the next.
    Run("frames 1");
    const double died = engine().levelTimeExact();
    EXPECT_TRUE(Shows("Restarting in 10"));
    Run("frames 60"); // 3 s
    EXPECT_TRUE(Shows("Restarting in 7"));
    Run("frames 139"); // 9.95 s
    EXPECT_TRUE(Shows("Restarting in 1"));
    EXPECT_TRUE(RectOf("DeathScreen").has_value());
    Run("frames 2");
    // The level started again: a fresh run with its death screen closed.
    EXPECT_FALSE(RectOf("DeathScreen").has_value());
    EXPECT_LT(engine().levelTimeExact(), died);
}

} // namespace
