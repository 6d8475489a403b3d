#include "server/Verifier.h"

#include "frontend/common/Replay.h"
#include "game/Levels.h"
#include "platform/core/Random.h"

#include <cmath>
#include <ctime>
#include <vector>

namespace server {

namespace {

constexpr int kLevels = game::kLevelCount;

// "Level7" -> 7; 0 for any other scene.
int LevelOfScene(const std::string& scene) {
    constexpr std::string_view prefix = "Level";
    if (scene.rfind(prefix, 0) != 0 || scene.size() > prefix.size() + 2) return 0;
    int n = 0;
    for (std::size_t i = prefix.size(); i < scene.size(); ++i) {
        if (scene[i] < '0' || scene[i] > '9') return 0;
        n = n * 10 + (scene[i] - '0');
    }
    return scene.size() > prefix.size() && scene[prefix.size()] != '0' && n >= 1 && n <= kLevels
               ? n
               : 0;
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<std::string> LevelScenes() {
    std::vector<std::string> scenes;
    for (int i = 1; i <= kLevels; ++i)
        scenes.push_back("Level" + std::to_string(i));
    return scenes;
}

} // namespace

Daily DailyFor(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    Daily d;
    d.date = date;
    const std::uint64_t h = frontend::Fnv1a(std::string("fivelanes-daily ") + date);
    d.level = static_cast<int>(h % kLevels) + 1;
    // A seed a JSON number holds exactly everywhere (JavaScript's doubles too).
    d.seed = (h >> 8) & ((std::uint64_t{1} << 53) - 1);
    return d;
}

Daily DailyToday() {
    return DailyFor(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

Verifier::Verifier(const frontend::BootOptions& boot)
    : boot_(boot), shared_(std::make_shared<frontend::SharedAssets>(boot, LevelScenes())) {
    // The sessions read nothing of this machine: no data folder, no host services.
    boot_.dataDir.clear();
    boot_.seed.reset();
}

bool Verifier::IsDaily(const Verdict& v, const Daily& daily) {
    platform::Random fresh(daily.seed);
    const auto s = fresh.GetState();
    return v.accepted() && v.level == daily.level && v.seedState == s.state && v.seedInc == s.inc &&
           v.seedDraws == 0;
}

Verdict Verifier::Verify(std::string_view text, const VerifyLimits& limits) const {
    frontend::Replay replay;
    Verdict v = Read(text, limits, replay);
    if (v.accepted()) Play(replay, limits, v);
    return v;
}

Verdict Verifier::Read(std::string_view text, const VerifyLimits& limits,
                       frontend::Replay& replay) {
    Verdict v;
    std::string error;
    if (!frontend::ParseReplay(text, replay, error, limits.maxFrames)) {
        v.reason = "malformed_replay";
        v.message = error;
        return v;
    }
    v.level = LevelOfScene(replay.scene);
    if (v.level == 0 || replay.frames.empty()) {
        v.reason = "not_a_run";
        v.message = v.level == 0 ? "the replay's scene " + replay.scene + " is not a level"
                                 : "the replay has no frames";
        return v;
    }
    v.canonical = frontend::WriteReplay(replay);
    v.seedState = replay.random.state;
    v.seedInc = replay.random.inc | 1u;
    v.seedDraws = replay.random.draws;
    return v;
}

void Verifier::Play(const frontend::Replay& replay, const VerifyLimits& limits, Verdict& v) const {
    frontend::GameSession session(boot_, shared_);
    platform::Engine& engine = session.engine();
    const double start = ThreadCpuSeconds();
    const double budget = static_cast<double>(limits.cpuBudget.count()) / 1000.0;
    bool overBudget = false;
    std::uint64_t played = 0;
    const frontend::ReplayResult result =
        frontend::PlayReplay(engine, replay, [&](const frontend::ReplayFrame&) {
            // The clock is a system call: every 64 frames is a second of play at most.
            if (++played % 64 != 0) return true;
            overBudget = ThreadCpuSeconds() - start > budget;
            return !overBudget;
        });
    v.frames = result.frames;
    if (overBudget) {
        v.reason = "too_expensive";
        v.message = "the replay needs more than the " + std::to_string(limits.cpuBudget.count()) +
                    " ms of play a run is given";
        return;
    }
    if (!result.matches) {
        // The play names other game data (a level that starts otherwise in this build, a
        // scene that does not load here) apart from a run that went another way.
        const auto says = [&](const char* words) {
            return result.message.find(words) != std::string::npos;
        };
        v.reason = result.frames == 0 && (says("other game data") || says("does not load") ||
                                          says("does not fit"))
                       ? "other_game_data"
                       : "replay_mismatch";
        v.message = result.message;
        return;
    }
    // The run's score as the level's own Score component stored it on its last frame; it
    // writes it every frame while the character lives, so the starting store's value is
    // gone after the first.
    const std::string key = "Score" + std::to_string(v.level);
    v.score = engine.store().GetInt(key, 0);
    v.seconds = std::round(engine.levelTimeExact() * 100.0) / 100.0;
    if (v.score < 0 || static_cast<double>(v.score) > engine.levelTimeExact() * 0.5 + 1.0) {
        v.reason = "replay_mismatch";
        v.message = "the run's score does not follow from its time";
    }
}

} // namespace server
