#pragma once

// A fresh engine over scene files written by the test itself, with a probe component
// that logs its hooks, so tests can read the frame order back.

#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_engine {

using HookLog = std::vector<std::string>;

class Probe : public platform::Component {
  public:
    std::string label;
    platform::TemplateRef spawn;
    std::int32_t spawnOnFrame = -1;  // frame step number (1-based) that spawns `spawn`
    std::int32_t removeOnFrame = -1; // frame step number that removes the own object
    bool removeOnContact = false;
    bool disableOnContact = false;
    std::int32_t switchOffOnFrame = -1;   // frame step number that switches the own object off
    std::int32_t disableSelfOnFrame = -1; // frame step number that disables this component
    bool disableSelfOnContact = false;
    platform::ObjectRef watched;

    void Ping() { Log("ping"); }
    void Again() { Log("again"); }
    void Count(std::int32_t n) { Log("count " + std::to_string(n)); }
    void Say(std::string text) { Log("say " + text); }
    void StopAgain() {
        Log("stop again");
        engine().CancelInvoke(*this, "Again");
    }
    void Flag(bool on) { Log(on ? "flag on" : "flag off"); }
    void Scale(float f) { Log("scale " + std::to_string(f)); }

    static void Register(platform::Registry& r) {
        r.Add<Probe>("Probe")
            .field("label", &Probe::label)
            .field("spawn", &Probe::spawn)
            .field("spawnOnFrame", &Probe::spawnOnFrame)
            .field("removeOnFrame", &Probe::removeOnFrame)
            .field("removeOnContact", &Probe::removeOnContact)
            .field("disableOnContact", &Probe::disableOnContact)
            .field("switchOffOnFrame", &Probe::switchOffOnFrame)
            .field("disableSelfOnFrame", &Probe::disableSelfOnFrame)
            .field("disableSelfOnContact", &Probe::disableSelfOnContact)
            .field("watched", &Probe::watched)
            .state("frames", &Probe::frames_)
            .op("Ping", &Probe::Ping)
            .op("Again", &Probe::Again)
            .op("Count", &Probe::Count)
            .op("Say", &Probe::Say)
            .op("StopAgain", &Probe::StopAgain)
            .op("Flag", &Probe::Flag)
            .op("Scale", &Probe::Scale);
    }

  protected:
    void OnCreate() override { Log("create"); }
    void OnStart() override { Log("start"); }
    void OnFrame() override {
        ++frames_;
        Log("frame");
        if (frames_ == spawnOnFrame) engine().Spawn(spawn, {0, 0, 0});
        if (frames_ == removeOnFrame) engine().Destroy(gameObject());
        if (frames_ == switchOffOnFrame) gameObject().SetActive(false);
        if (frames_ == disableSelfOnFrame) SetEnabled(false);
        // What follows the switch in the same step still runs.
        if (frames_ == switchOffOnFrame || frames_ == disableSelfOnFrame) Log("frame end");
    }
    void OnContact(std::string_view tag) override {
        Log("contact " + std::string(tag));
        if (removeOnContact) engine().Destroy(gameObject());
        if (disableOnContact) gameObject().SetActive(false);
        if (disableSelfOnContact) SetEnabled(false);
    }

  private:
    void Log(const std::string& what) {
        engine().LongLived<HookLog>().push_back(label + " " + what);
    }
    std::int32_t frames_ = 0;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        platform::RegisterPlatformComponents(registry);
        Probe::Register(registry);
        // A parameterised test is named "Case/0": one folder of its own, not a folder
        // per case under one that nothing removes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() /
              ("fivelanes-engine-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "sprites");
        std::filesystem::create_directories(dir / "sounds");
        Write("sprites/dot.json", R"({"shape":"circle","color":"#ffffff"})");
        Write("sounds/beep.json", R"({"wave":"square","freq":440,"sustain":0.1})");
        Write("build.json", R"({"scenes":["Main","Other"]})");
        engine = std::make_unique<platform::Engine>(registry);
        engine->SetLogSink([](const std::string&) {});
        engine->assets().AddFolder(dir);
    }
    ~EngineTest() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
        if (engine) engine->assets().Clear();
    }

    // Loads `objects` (the JSON array text) as scene "Main"; fails the test on errors.
    void LoadScene(const std::string& objects, const std::string& name = "Main") {
        Write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(engine->LoadSceneNow(name, &errors))
            << (errors.empty() ? "" : errors[0].message);
    }

    HookLog& log() { return engine->LongLived<HookLog>(); }
    void Frame() { engine->Frame(1.0 / 60.0); }

    platform::Registry registry;
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
};

} // namespace testing_engine
