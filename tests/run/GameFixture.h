#pragma once

// A fresh engine with every game component, over a folder of fixture scenes, for tests
// that drive whole frames and look at the objects in between.

#include "game/Game.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/PlatformComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game_testing {

class GameFixture {
  public:
    explicit GameFixture(const std::filesystem::path& fixtures) {
        platform::RegisterPlatformComponents(registry_);
        game::RegisterGameComponents(registry_);
        engine_ = std::make_unique<platform::Engine>(registry_);
        engine_->SetLogSink([](const std::string&) {});
        game::InstallGame(*engine_);
        engine_->assets().AddFolder(fixtures);
    }

    platform::Engine& engine() { return *engine_; }

    // Loads a fixture scene; the errors, if any, go into the test's failure message.
    ::testing::AssertionResult Load(std::string_view scene) {
        std::vector<platform::LoadError> errors;
        if (engine_->LoadSceneNow(scene, &errors)) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "cannot load " << scene;
        for (const auto& e : errors)
            failure << "\n  " << e.message;
        return failure;
    }
    // The load errors of a scene that must be refused (empty when it loads after all).
    std::vector<std::string> LoadErrors(std::string_view scene) {
        std::vector<platform::LoadError> errors;
        if (engine_->LoadSceneNow(scene, &errors)) return {};
        std::vector<std::string> out;
        for (const auto& e : errors)
            out.push_back(e.message);
        if (out.empty()) out.push_back("(refused without a message)");
        return out;
    }

    void Frame(double dt = 1.0 / 60.0) { engine_->Frame(dt); }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine_->Frame(dt);
    }

    platform::GameObject* Find(std::string_view path) const { return engine_->FindByPath(path); }
    template <class T> T* Get(std::string_view path) const {
        platform::GameObject* object = Find(path);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    // A registered field (public or private) as a dump shows it.
    nlohmann::json Field(std::string_view path, std::string_view type,
                         std::string_view field) const {
        platform::GameObject* object = Find(path);
        if (object == nullptr) return nullptr;
        for (const auto& c : object->components()) {
            if (c->type().name != type) continue;
            if (const platform::FieldInfo* f = c->type().FindField(field))
                return platform::EncodeField(*f, *c);
        }
        return nullptr;
    }

    // Objects named `name` that appeared after the object with id `since`.
    std::vector<platform::GameObject*> NewObjects(std::uint64_t since,
                                                  std::string_view name = {}) const {
        std::vector<platform::GameObject*> out;
        for (const auto& o : engine_->objects())
            if (o->id() > since && (name.empty() || o->name() == name)) out.push_back(o.get());
        return out;
    }
    std::uint64_t LastId() const {
        std::uint64_t last = 0;
        for (const auto& o : engine_->objects())
            last = std::max(last, o->id());
        return last;
    }

    // How often the recorded events hold exactly this line.
    int CountEvents(std::string_view line) const {
        return static_cast<int>(
            std::count(engine_->events().begin(), engine_->events().end(), std::string(line)));
    }

  private:
    platform::Registry registry_;
    std::unique_ptr<platform::Engine> engine_;
};

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(FIVELANES_TEST_DIR) / "fixtures";
}

} // namespace game_testing
