#pragma once
// Plays a submitted run's replay with the code of `fivelanes --replay` and says what the
// run reached: the level, score and time come from that play, never from the client.

#include "frontend/common/GameSession.h"
#include "frontend/common/Replay.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The daily challenge of one day: the same level and seed for everyone.
struct Daily {
    std::string date; // YYYY-MM-DD, UTC
    int level = 1;
    std::uint64_t seed = 0;
};
Daily DailyFor(std::chrono::sys_days day);
Daily DailyToday();

struct Verdict {
    // "" when the run is proven; otherwise the reason's word (see docs/boards-api.md):
    // "malformed_replay", "not_a_run", "other_game_data", "replay_mismatch",
    // "too_expensive".
    std::string reason;
    std::string message; // for the player, naming where the play went another way
    int level = 0;
    std::int64_t score = 0;
    double seconds = 0.0;
    std::uint64_t frames = 0;
    std::string canonical; // the replay as this build writes it: what is stored and hashed
    std::uint64_t seedState = 0, seedInc = 0, seedDraws = 0; // the run's starting generator
    bool accepted() const { return reason.empty(); }
};

struct VerifyLimits {
    std::uint64_t maxFrames = 60 * 60 * 60;    // an hour at 60 frames a second
    std::chrono::milliseconds cpuBudget{2000}; // this thread's CPU time for one play
};

// The game's scenes read once and shared by every worker's sessions.
class Verifier {
  public:
    explicit Verifier(const frontend::BootOptions& boot);
    // Reads the replay and checks that it is a run of a level; nothing is played yet.
    static Verdict Read(std::string_view replayText, const VerifyLimits& limits,
                        frontend::Replay& replay);
    // Plays a replay that Read accepted, on a session of its own (any thread), and fills
    // in the verdict: the run's score and time, or why it is refused.
    void Play(const frontend::Replay& replay, const VerifyLimits& limits, Verdict& v) const;
    Verdict Verify(std::string_view replayText, const VerifyLimits& limits) const;
    // True when the run started as the day's challenge starts: its level, and the
    // generator freshly seeded with the day's seed.
    static bool IsDaily(const Verdict& v, const Daily& daily);

  private:
    frontend::BootOptions boot_;
    std::shared_ptr<const frontend::SharedAssets> shared_;
};

} // namespace server
