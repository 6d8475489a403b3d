#pragma once
// A player made of what a player sees: where the hazards, coins and its own character
// are on screen, answered with swipes through the same touch input as a finger.

#include "platform/core/Random.h"

#include <cstdint>
#include <vector>

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace balance {

// How well the bot plays, from a skill of 0 (stands still) to 1 (a very good player).
struct BotSkill {
    double reaction = 0.2;   // seconds from seeing the screen to acting on it
    double lookahead = 1.0;  // seconds of the hazards' approach it takes into account
    double errorRate = 0.05; // chance that a decision goes wrong (a slip or a miss)
    bool plays = true;
    // Plays the shield when a hit is coming that no lane avoids, and takes the revive's
    // extra heart at its last heart, as a good player does.
    bool powers = false;
    static BotSkill FromLevel(double skill);
};

class Bot {
  public:
    static constexpr int kLanes = 5; // of the playfield
    // The lane (0 at the bottom to 4 at the top) nearest a character's height.
    static int LaneAt(float y);
    // The bot's own generator: it never draws from the game's.
    Bot(BotSkill skill, std::uint64_t seed);

    // Looks at the screen and sets this frame's touches; call before every Engine::Frame.
    void BeforeFrame(platform::Engine& engine, double dt);

    std::uint64_t swipes() const { return swipes_; }
    // With the powers: the times it pressed the shield button and took the revive.
    int shields() const { return shields_; }
    int revives() const { return revives_; }

  private:
    struct Seen {
        std::uint64_t id; // to follow one object from frame to frame, as an eye does
        float x, y;
        bool hazard;
    };
    struct Sight {
        double time;
        float playerY;
        std::vector<Seen> things; // only what the view shows
    };
    struct Span {
        double from, to;
    };
    enum class Kind { Player, Hazard, Coin };
    struct Noticed {
        const platform::GameObject* object;
        Kind kind;
    };
    // The revive, as a good player takes it at the last heart; true while it is busy
    // with it (pressing the pause screen's buttons, watching the ad), making no swipe.
    bool Revive(platform::Engine& engine);
    // Which objects bear the tags it looks for, found again whenever objects come or go.
    void Notice(const platform::Engine& engine);
    void Look(platform::Engine& engine);
    // The lane to be in, planned from `current` (the lane the character stands in) with
    // the hazards and coins of `seen`, an older sight.
    int Decide(int current, const Sight& seen, const Sight* before);
    // What it saw, oldest first, for the reaction delay: a ring whose sights keep their
    // lists from look to look, so that a run's looks stop allocating once it is going.
    const Sight& Memory(std::size_t i) const { return memory_[(first_ + i) % memory_.size()]; }
    Sight& NextSight();

    BotSkill skill_;
    platform::Random random_;
    double clock_ = 0.0;
    double hesitateUntil_ = 0.0; // a slip of the hesitating kind: no swipe before then
    std::vector<Noticed> noticed_;
    std::size_t noticedCount_ = 0;
    std::uint64_t noticedNewest_ = 0;
    std::vector<Sight> memory_;
    std::size_t first_ = 0;
    std::size_t seen_ = 0; // sights held
    // A decision's scratch: per lane, when hazards cover it and when coins arrive.
    std::vector<Span> danger_[kLanes];
    std::vector<double> coins_[kLanes];
    int pendingEnd_ = 0; // +1 / -1: the swipe that began last frame ends now
    int settle_ = 0;     // frames before the character is seen to move
    std::uint64_t swipes_ = 0;
    double bestCost_ = 0.0; // of the last decision: a hit no lane avoids costs hundreds
    enum class ReviveStep { Ready, Paused, Watching, Done };
    ReviveStep revive_ = ReviveStep::Ready;
    int waited_ = 0; // frames paused without a revive on offer
    int shields_ = 0;
    int revives_ = 0;
};

} // namespace balance
