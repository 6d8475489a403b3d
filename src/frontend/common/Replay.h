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

// One frame's real time and what reached the game before it, and how many frames of the
// same time without input follow it: frames are kept run-length encoded, so that what a
// file claims costs no more than the file.
struct ReplayFrame {
    double dt = 0.0;
    std::uint64_t repeat = 0; // plain frames of the same time after this one
    std::vector<platform::Touch> touches;
    std::vector<std::string> clicks; // object paths
    std::vector<std::pair<std::string, float>> sliders;
    struct AdEvent {
        platform::AdKind kind = platform::AdKind::Banner;
        platform::AdEventType type = platform::AdEventType::Loaded;
        std::string message;
        bool operator==(const AdEvent&) const = default;
    };
    std::vector<AdEvent> ads;
    std::optional<platform::Reachability> network; // set when it changed before this frame
    bool empty() const {
        return touches.empty() && clicks.empty() && sliders.empty() && ads.empty() && !network;
    }
    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    // Version 2 added the ads' state and the start line; version 1 files still read.
    static constexpr int kVersion = 2;
    // Every this many frames the recorder notes the state's hash; a file with more frames
    // than this between two hashes is not one the game wrote.
    static constexpr std::uint64_t kTrailEvery = 60;

    std::string scene;
    platform::Random::State random;
    float timeScale = 1.0f;
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, float> floats;
    std::vector<std::pair<std::string, std::string>> sections; // long-lived state, JSON
    std::map<std::string, float> mixer; // the audio mixer's parameters (decibels)
    platform::Reachability network = platform::Reachability::LocalNetwork;
    // The host offered world boards (a boards server was configured): a run that ends in
    // the menu is hashed there, where the World button stands only then.
    bool worldBoards = false;
    platform::Ads::Carried ads; // handles and banners left by earlier scenes
    // The hash of the starting state above as recorded (files of version 1 have none).
    std::optional<std::uint64_t> startHash;
    std::vector<ReplayFrame> frames;                            // each with its repeats
    std::vector<std::pair<std::uint64_t, std::uint64_t>> trail; // frames played, hash
    std::uint64_t finalHash = 0;

    // Frames played, repeats counted.
    std::uint64_t FrameCount() const;
    bool operator==(const Replay&) const = default;
};

// The file: a line "fivelanes-replay 2", the starting state, then frames (see docs/replays.md).
std::string WriteReplay(const Replay& replay);
// False with `error` naming the line for a damaged or foreign file. What it keeps is
// bounded by the text's length, whatever the text claims (frames stay run-length
// encoded); a file of more than `maxFrames` frames is refused, so that a service that
// plays replays from anyone bounds their time as well.
inline constexpr std::uint64_t kReplayMaxFrames = 100'000'000; // some 19 days at 60 a second
bool ParseReplay(std::string_view text, Replay& replay, std::string& error,
                 std::uint64_t maxFrames = kReplayMaxFrames);
// The hash of the starting state (scene, generator, store, long-lived state, mixer,
// network, ads) as the file writes it: the "start" line, which tells a file whose
// starting lines were changed from a level that starts otherwise in this build.
std::uint64_t StartHash(const Replay& replay);

// The 64-bit FNV-1a hash the replays' hashes are made of (the boards' daily seed too).
std::uint64_t Fnv1a(std::string_view text);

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
    void InputSeen(platform::Engine& engine, const std::vector<platform::Touch>& touches) override;
    void AdDelivered(platform::Engine& engine, platform::AdKind kind, platform::AdEventType type,
                     const std::string& message) override;
    void SceneBuilding(platform::Engine& engine, const std::string& name) override;

  private:
    enum class State { Idle, Pending, Recording };
    void Close();
    void EmitClosing();
    // The frame being played joins the recorded ones (as a repeat of the last where it can).
    void Commit();
    platform::Engine* engine_;
    Finished finished_;
    State state_ = State::Idle;
    Replay replay_;
    std::optional<ReplayFrame> current_; // its ad events arrive as it runs
    std::uint64_t played_ = 0;
    std::optional<Replay> closing_; // ended by a scene change, hashed at the next frame
    platform::Reachability lastNetwork_ = platform::Reachability::LocalNetwork;
};

struct ReplayResult {
    bool matches = false;
    bool stopped = false;     // eachFrame stopped it before its end
    std::uint64_t frames = 0; // frames played, repeats counted
    std::string message;      // "replay matches", or where the state first differed
};

// Plays a replay on an engine whose scene it replaces (a fresh one, with the game's
// assets and a store in memory) and checks the hash trail and the final hash.
// `eachFrame`, when given, runs after every frame with the frame just played (the window
// draws it and waits out its time; a repeat comes as its entry); returning false stops
// the replay there, unchecked past the last hash of the trail. A run that ends before
// the file's last frame (the character gone, another scene built) stops there: the rest
// of the file is not played.
ReplayResult PlayReplay(platform::Engine& engine, const Replay& replay,
                        const std::function<bool(const ReplayFrame&)>& eachFrame = {});

} // namespace frontend
