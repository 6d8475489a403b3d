#pragma once

// An engine with the whole game registered and the progress fixtures as its assets, run
// frame by frame at 1/60 s.

#include "game/Game.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace progress_test {

class ProgressFixture : public ::testing::Test {
  protected:
    ProgressFixture() {
        platform::RegisterPlatformComponents(registry);
        game::RegisterGameComponents(registry);
        engine = std::make_unique<platform::Engine>(registry);
        engine->SetRecording(true);
        game::InstallGame(*engine);
        engine->assets().AddFolder(FIVELANES_TEST_DIR "/fixtures");
    }

    // Loads a fixture scene and fails the test with the loader's messages on an error.
    void Load(const std::string& scene) {
        std::vector<platform::LoadError> errors;
        const bool ok = engine->LoadSceneNow(scene, &errors);
        std::string messages;
        for (const auto& e : errors)
            messages += e.message + "\n";
        ASSERT_TRUE(ok && errors.empty()) << messages;
    }

    // The loader's messages for a scene that must not load.
    std::string LoadErrors(const std::string& scene) {
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow(scene, &errors)) << scene << " loaded";
        std::string messages;
        for (const auto& e : errors)
            messages += e.message + "\n";
        return messages;
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0 / 60.0);
    }

    platform::GameObject& Object(const std::string& path) {
        platform::GameObject* object = engine->FindByPath(path);
        // Thrown, not aborted: GoogleTest fails just this test.
        if (object == nullptr) throw std::runtime_error("no object " + path);
        return *object;
    }

    template <class T> T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (c == nullptr) throw std::runtime_error(path + " lacks the component");
        return *c;
    }

    bool Active(const std::string& path) { return Object(path).activeSelf(); }
    const std::string& TextOf(const std::string& path) { return Get<platform::Text>(path).text; }

    // A player's click on a button, handled in one frame.
    void Click(const std::string& path) {
        engine->QueueClick(Object(path).ref());
        Frames(1);
    }

    std::int32_t Stored(const std::string& key) { return engine->store().GetInt(key); }
    void Store(const std::string& key, std::int32_t value) { engine->store().SetInt(key, value); }

    // Which of the four buttons of a shop entry are shown: "buy deBuy choose chooseActive"
    // as a row of 0/1, e.g. "1000".
    std::string Buttons(const std::string& entry) {
        std::string row;
        for (const char* b : {"Buy", "DeBuy", "Choose", "ChooseActive"}) {
            platform::GameObject* object = engine->FindByPath(entry + "/" + b);
            row += object == nullptr ? '-' : (object->activeSelf() ? '1' : '0');
        }
        return row;
    }

    platform::Registry registry;
    std::unique_ptr<platform::Engine> engine;
};

} // namespace progress_test
