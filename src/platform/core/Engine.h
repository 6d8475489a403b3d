#pragma once
// The engine: scenes and their objects, the frame, input, and the process-wide services.

#include "platform/ads/Ads.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/AddressOpener.h"
#include "platform/core/Environment.h"
#include "platform/core/FrameBatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handles.h"
#include "platform/core/LoadError.h"
#include "platform/core/Network.h"
#include "platform/core/Random.h"
#include "platform/core/Warnings.h"
#include "platform/core/WorldBoards.h"
#include "platform/physics/ContactPhase.h"
#include "platform/scene/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiInput.h"

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class AssetLibrary;
class SceneBuilder;
struct ObjectDef;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 position; // screen pixels, y up
    // A key's or a pad's swipe: it goes to the game's swipe input only and never presses
    // a button, whatever lies under the point it is made at.
    bool swipeOnly = false;
    bool operator==(const Touch&) const = default;
};

// The words scripts and replays use for the phases: began, moved, stationary, ended,
// canceled. Parsing gives false for any other word.
inline constexpr std::pair<std::string_view, TouchPhase> kTouchPhaseNames[] = {
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},
    {"canceled", TouchPhase::Canceled}};
inline std::string_view TouchPhaseName(TouchPhase phase) {
    for (const auto& [name, p] : kTouchPhaseNames)
        if (p == phase) return name;
    return "began";
}
inline bool ParseTouchPhase(std::string_view word, TouchPhase& phase) {
    for (const auto& [name, p] : kTouchPhaseNames)
        if (word == name) {
            phase = p;
            return true;
        }
    return false;
}

class Engine;

// Watches what reaches the game from outside, for replays: every frame's real time and
// the input waiting for it, the ad events delivered, and the moment a scene is about to
// be built (all process-wide state then is what the scene starts from).
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    // At the very start of Engine::Frame: pendingTouches() and the queued clicks and
    // slider values are what this frame's input step will publish.
    virtual void FrameStarting(Engine& engine, double realDt) = 0;
    // In the frame's input step, after the UI took its share: the touches the game sees
    // (none while a full-window ad covers it).
    virtual void InputSeen(Engine& /*engine*/, const std::vector<Touch>& /*touches*/) {}
    // In the frame's ad step, before the event's handlers run.
    virtual void AdDelivered(Engine& engine, AdKind kind, AdEventType type,
                             const std::string& message) = 0;
    // A scene replaces the current one: its objects are not yet built.
    virtual void SceneBuilding(Engine& engine, const std::string& name) = 0;
};

// Owns everything that outlives a scene (time scale, generator, store, services, the
// game's long-lived state) and the active scene's objects, and runs frames.
class Engine {
  public:
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    explicit Engine(Registry& registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Registry& registry() const { return *registry_; }
    AssetLibrary& assets() { return *assets_; }

    // ---- Scenes ----------------------------------------------------------------------
    // Replaces the scene now (between frames). On an error nothing of the new scene runs,
    // the current scene stays, and the error names file, object and field.
    bool LoadSceneNow(std::string_view name, std::vector<LoadError>* errors = nullptr);
    bool LoadSceneNow(int buildIndex, std::vector<LoadError>* errors = nullptr);
    // From components: replaces the scene at the end of the frame; the last request wins.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // From components: loads the active scene again at the end of the frame, by its build
    // index; a scene the build does not list (a mod's, opened by name) by its name.
    void ReloadScene();
    // The errors of such requested loads that failed (the scene stayed), oldest first;
    // taking them clears them. They also go to stderr as they happen.
    std::vector<LoadError> TakeLoadErrors() { return std::exchange(failedLoads_, {}); }
    const std::string& sceneName() const { return sceneName_; }
    int sceneBuildIndex() const { return sceneBuildIndex_; }

    // ---- Time ------------------------------------------------------------------------
    void Frame(double realDt);
    float levelTime() const { return static_cast<float>(levelTime_); }
    double levelTimeExact() const { return levelTime_; }
    float deltaTime() const { return deltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    std::uint64_t frameCount() const { return frameCount_; }

    // ---- Objects ---------------------------------------------------------------------
    // First object, in creation order, active in hierarchy and bearing the tag.
    ObjectRef FindWithTag(std::string_view tag) const;
    // First object whose path from the root matches.
    GameObject* FindByPath(std::string_view path) const;
    // Copies a template into the scene at a world position (no rotation); its creation
    // steps run at once. An empty template spawns nothing.
    ObjectRef Spawn(const TemplateRef& tmpl, const Vec3& position);
    // Removal at the end of this frame, or of the frame in which `delay` seconds of
    // scaled time have passed.
    void Destroy(GameObject& object, float delay = 0.0f);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Creates an empty object (tests and tools).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    template <class T> T& AddComponent(GameObject& object) {
        return static_cast<T&>(AddComponent(object, *RequireType(typeid(T))));
    }
    Component& AddComponent(GameObject& object, const TypeInfo& type);
    // Runs the creation steps of a freshly built object tree.
    void Activate(GameObject& object);

    // ---- Delayed calls (scaled time; they end with the scene) ------------------------
    void Invoke(Component& target, std::string_view operation, float delay);
    void CancelInvoke(Component& target, std::string_view operation = {});
    bool IsInvoking(const Component& target, std::string_view operation = {}) const;
    // Level time left until the earliest pending call of `operation` on `target`; negative
    // when none is pending (a countdown on screen reads the call itself, so it cannot
    // drift from it).
    double InvokeTimeLeft(const Component& target, std::string_view operation) const;

    // ---- Input -----------------------------------------------------------------------
    // The touch snapshot for the next frame (published in its input step).
    void SetTouches(std::vector<Touch> touches) { pendingTouches_ = std::move(touches); }
    const std::vector<Touch>& touches() const { return touches_; }
    const std::vector<Touch>& pendingTouches() const { return pendingTouches_; }
    // A pointer press and release on a UI object, handled in the next frame's input step.
    void QueueClick(ObjectRef button);
    void QueueSliderValue(ObjectRef slider, float value);
    // What is queued for the next input step (replays record it).
    const std::vector<ObjectRef>& pendingClicks() const { return ui_->queuedClicks(); }
    const std::vector<SliderInput>& pendingSliders() const { return ui_->queuedSliders(); }
    // Presses, drags and clicks of the UI (platform/ui/UiInput.h).
    UiInput& ui() { return *ui_; }
    const UiInput& ui() const { return *ui_; }

    // ---- Process-wide state and services ---------------------------------------------
    Random& random() { return random_; }
    SettingsStore& store() { return store_; }
    Ads& ads() { return ads_; }
    AudioMixer& mixer() { return mixer_; }
    Network& network() { return network_; }
    // The output hears every play from now on, and the mixer parameters set so far. It
    // must outlive the engine, or be unplugged (nullptr) before it goes: the scene's
    // AudioSources stop their voices on it as they go.
    void SetAudioOutput(AudioOutput* out) {
        audioOut_ = out;
        mixer_.SetOutput(out);
    }
    AudioOutput* audioOutput() const { return audioOut_; }
    // Opens an external address through the host's opener (never a shell); without one
    // the request is only recorded. A failure is a warning.
    void SetAddressOpener(std::shared_ptr<AddressOpener> opener) { opener_ = std::move(opener); }
    void OpenUrl(const std::string& url);
    // The host's environment variables; an empty table unless the host sets one.
    void SetEnvironment(std::shared_ptr<const Environment> environment);
    const Environment& environment() const { return *environment_; }
    // Every warning of the engine and the game goes here; standard error unless the host
    // routes them elsewhere (null restores that).
    void SetWarnings(std::shared_ptr<WarningSink> sink);
    void Warn(const std::string& message) { warnings_->Warn(message); }
    // Stops the application at the end of the frame, after saving the store.
    void Quit();
    bool quitRequested() const { return quit_; }
    // Whether the front end offers a host service that scene data may ask for: "quit"
    // (closing the game; a page cannot), "boards" (world boards, only where a boards
    // server is configured). Every other service is offered.
    bool HostOffers(std::string_view service) const {
        if (service == "quit") return canQuit_;
        if (service == "boards") return worldBoards_ != nullptr;
        return true;
    }
    void SetCanQuit(bool can) { canQuit_ = can; }
    // The world boards, once a front end with a boards server offers them; null without.
    void OfferWorldBoards() { SetWorldBoardsOffered(true); }
    // A replay plays where its run was played: with the boards offered or without.
    void SetWorldBoardsOffered(bool offered) {
        if (!offered)
            worldBoards_.reset();
        else if (!worldBoards_)
            worldBoards_ = std::make_unique<WorldBoards>();
    }
    WorldBoards* worldBoards() { return worldBoards_.get(); }
    // The player asked for less motion: the camera does not shake and nothing flashes.
    // How the world is drawn only; the game's state and its replays are the same.
    bool reduceMotion() const { return reduceMotion_; }
    void SetReduceMotion(bool on) { reduceMotion_ = on; }
    // Requests of the scene for the front end's own screens (a button's hostRequest),
    // oldest first; taking them clears them. The headless runner only records them.
    void RequestHost(const std::string& what);
    std::vector<std::string> TakeHostRequests() { return std::exchange(hostRequests_, {}); }
    // The debug log: one line per call, exactly as given; to the log sink if one is set,
    // else to the warning sink's log.
    void Log(const std::string& line);
    void SetLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
    const std::vector<std::string>& logLines() const { return log_; }

    // Recorded calls of the platform services, for dumps and tests.
    void Record(std::string event);
    const std::vector<std::string>& events() const { return events_; }
    void SetRecording(bool on) { recording_ = on; }
    // Whether Record keeps anything: callers skip building what nobody keeps.
    bool recording() const { return recording_; }

    // Replays watch the frames through this (nullptr: nobody watches).
    void SetFrameObserver(FrameObserver* observer);
    FrameObserver* frameObserver() const { return observer_; }

    // The game's long-lived state, one object per type, made on first use.
    template <class T> T& LongLived() {
        auto it = longLived_.find(std::type_index(typeid(T)));
        if (it == longLived_.end())
            it = longLived_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *std::static_pointer_cast<T>(it->second);
    }
    template <class T> const T* FindLongLived() const {
        auto it = longLived_.find(std::type_index(typeid(T)));
        return it == longLived_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }
    // Dumps read long-lived state through this hook (the engine knows no game types).
    using Section = std::function<std::string(Engine&)>; // returns a JSON text
    void AddDumpSection(std::string name, Section fn) {
        sections_.push_back({std::move(name), std::move(fn)});
    }
    const std::vector<std::pair<std::string, Section>>& dumpSections() const { return sections_; }
    // Long-lived state that a replay sets back as it was: `restore` takes the text that
    // the dump section of the same name wrote, false when it cannot read it.
    using Restore = std::function<bool(Engine&, const std::string&)>;
    void AddStateRestore(std::string name, Restore fn) {
        restores_.push_back({std::move(name), std::move(fn)});
    }
    const std::vector<std::pair<std::string, Restore>>& stateRestores() const { return restores_; }

    const TypeInfo* RequireType(const std::type_info& cpp) const;

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneBuilder;

    struct Delayed {
        AnyRef target;
        std::string operation;
        double due;
        std::uint64_t seq;
    };

    std::uint64_t NextId() { return nextId_++; }
    void Register(std::unique_ptr<GameObject> object);
    void RunCreate(GameObject& object);
    void RunStarts();
    void RunInput();
    void RunContacts();
    void RunFrameSteps();
    void RunDelayed();
    void EndOfFrame();
    void ClearScene();
    void KeepRoom();
    void MarkForRemoval(GameObject& object);
    bool ApplySceneLoad(const std::string& name, std::vector<LoadError>* errors);
    void OnActivated(GameObject& object);

    Registry* registry_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<ObjectSlots> slots_;
    std::unique_ptr<SceneBuilder> spawner_;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order
    std::vector<Component*> pendingStart_;
    // The components that may have a frame step, in the order the frame steps them (by
    // object creation, then place on the object), so that the frame walks one dense list
    // and never the objects that have nothing to step (sprites, labels, colliders).
    std::vector<FrameStepEntry> steppers_;
    bool steppersUnordered_ = false;
    std::vector<Component*> ready_; // the start step's batch
    std::uint64_t nextId_ = 1;

    std::string sceneName_;
    int sceneBuildIndex_ = -1;
    bool loadRequested_ = false;
    std::string loadName_;
    int loadIndex_ = -1;
    std::vector<LoadError> failedLoads_;

    double levelTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;

    std::vector<Delayed> delayed_;
    std::vector<Delayed> dueNow_; // the delayed step's batch, run from dueNext_ on
    std::size_t dueNext_ = 0;
    std::uint64_t delayedSeq_ = 0;
    struct DelayedRemoval {
        ObjectRef object;
        double due;
    };
    std::vector<DelayedRemoval> delayedRemovals_;
    bool anyRemoval_ = false;

    std::vector<Touch> pendingTouches_;
    std::vector<Touch> touches_;

    ContactPhase contacts_;

    std::shared_ptr<WarningSink> warnings_;
    std::shared_ptr<const Environment> environment_;
    Random random_;
    SettingsStore store_;
    Ads ads_;
    AudioMixer mixer_;
    Network network_;
    AudioOutput* audioOut_ = nullptr;
    std::shared_ptr<AddressOpener> opener_;
    std::unique_ptr<WorldBoards> worldBoards_;
    std::function<void(const std::string&)> logSink_;
    bool canQuit_ = true;
    bool reduceMotion_ = false;
    bool quit_ = false;
    std::vector<std::string> hostRequests_;
    std::vector<std::string> log_;
    std::vector<std::string> events_;
    bool recording_ = true;
    std::unordered_map<std::type_index, std::shared_ptr<void>> longLived_;
    std::vector<std::pair<std::string, Section>> sections_;
    std::vector<std::pair<std::string, Restore>> restores_;
    FrameObserver* observer_ = nullptr;
    std::unique_ptr<UiInput> ui_;
};

inline Engine& Component::engine() const {
    return owner_->engine();
}

} // namespace platform
