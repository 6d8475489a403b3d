#pragma once
// Replays of runs: what a run started from and every frame's input, recorded by the front
// ends, written as versioned text, and played back headless to the same state hash.

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Network.h"
#include "platform/core/Random.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frontend {

// One frame's real time and what reached the game before it.
struct ReplayFrame {
    double dt = 0.0;
    std::vector<platform::Touch> touches;
    std::vector<std::string> clicks; // object paths
    std::vector<std::pair<std::string, float>> sliders;
    struct AdEvent {
        platform::AdKind kind = platform::AdKind::Banner;
        platform::AdEventType type = platform::AdEventType::Loaded;
        std::string message;
    };
    std::vector<AdEvent> ads;
    std::optional<platform::Reachability> network; // set when it changed before this frame
    bool empty() const {
        return touches.empty() && clicks.empty() && sliders.empty() && ads.empty() && !network;
    }
};

struct Replay {
    static constexpr int kVersion = 1;
    // Every this many frames the recorder notes the state's hash.
    static constexpr std::uint64_t kTrailEvery = 60;

    std::string scene;
    platform::Random::State random;
    float timeScale = 1.0f;
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, float> floats;
    std::vector<std::pair<std::string, std::string>> sections; // long-lived state, JSON
    std::map<std::string, float> mixer; // the audio mixer's parameters (decibels)
    platform::Reachability network = platform::Reachability::LocalNetwork;
    std::vector<ReplayFrame> frames;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> trail; // frames played, hash
    std::uint64_t finalHash = 0;
};

// The file: a line "fivelanes-replay 1", the starting state, then frames (see docs/replays.md).
std::string WriteReplay(const Replay& replay);
// False with `error` naming the line for a damaged or foreign file. A file of more than
// `maxFrames` frames is refused before they are held: a run-length line names millions
// in a few bytes, and a service that reads replays from anyone bounds their memory.
inline constexpr std::uint64_t kReplayMaxFrames = 100'000'000; // some 19 days at 60 a second
bool ParseReplay(std::string_view text, Replay& replay, std::string& error,
                 std::uint64_t maxFrames = kReplayMaxFrames);

// The hash of the game's state: the snapshot without what belongs to the process rather
// than the run (frame counter, object ids, log and recorded events).
std::uint64_t StateHash(platform::Engine& engine);
// A quick hash for the trail of every second: time, generator, store, long-lived state
// and every object's name, active flag and position. A run that went another way shows
// there within a second; the final StateHash then checks every field.
std::uint64_t TrailHash(platform::Engine& engine);

// Watches an engine and records each run: from the building of a scene that holds an
// object tagged "Player" until that object is gone, another scene is built, or Finish.
class ReplayRecorder : public platform::FrameObserver {
  public:
    using Finished = std::function<void(const Replay&)>;
    // Attaches to the engine; detaches when destroyed.
    ReplayRecorder(platform::Engine& engine, Finished finished);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Ends the run being recorded now (quitting), as if the run had ended.
    void Finish();
    bool recording() const { return state_ == State::Recording; }

    void FrameStarting(platform::Engine& engine, double realDt) override;
    void AdDelivered(platform::Engine& engine, platform::AdKind kind, platform::AdEventType type,
                     const std::string& message) override;
    void SceneBuilding(platform::Engine& engine, const std::string& name) override;

  private:
    enum class State { Idle, Pending, Recording };
    void Close();
    void EmitClosing();
    platform::Engine* engine_;
    Finished finished_;
    State state_ = State::Idle;
    Replay replay_;
    std::optional<Replay> closing_; // ended by a scene change, hashed at the next frame
    platform::Reachability lastNetwork_ = platform::Reachability::LocalNetwork;
};

struct ReplayResult {
    bool matches = false;
    bool stopped = false;     // eachFrame stopped it before its end
    std::uint64_t frames = 0; // frames played
    std::string message;      // "replay matches", or where the state first differed
};

// Plays a replay on an engine whose scene it replaces (a fresh one, with the game's
// assets and a store in memory) and checks the hash trail and the final hash.
// `eachFrame`, when given, runs after every frame with the frame just played (the window
// draws it and waits out its time); returning false stops the replay there, unchecked
// past the last hash of the trail.
ReplayResult PlayReplay(platform::Engine& engine, const Replay& replay,
                        const std::function<bool(const ReplayFrame&)>& eachFrame = {});

} // namespace frontend
