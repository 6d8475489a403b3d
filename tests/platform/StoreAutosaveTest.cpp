#include "EngineFixture.h"

#include "platform/store/MemoryStoreFiles.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using platform::MemoryStoreFiles;
using platform::SettingsStore;

// The autosave's second is one of the host's clock: however many frames, of whatever
// length, a script runs, the store is written at most once per second of that clock.
class StoreAutosaveTest : public testing_engine::EngineTest {
  protected:
    MemoryStoreFiles& OpenStore() {
        auto files = std::make_unique<MemoryStoreFiles>();
        MemoryStoreFiles& held = *files;
        engine->store().SetWarn([](const std::string&) {});
        engine->store().SetClock([this] { return now; });
        engine->store().Open(std::move(files));
        return held;
    }
    double now = 50.0;
};

TEST_F(StoreAutosaveTest, ScriptedFramesDoNotSaveWithoutTheClockMoving) {
    LoadScene(R"([{"name": "A"}])");
    MemoryStoreFiles& files = OpenStore();
    for (int frame = 0; frame < 600; ++frame) {
        engine->store().SetInt("Frame", frame);
        engine->Frame(1.0); // a scripted second per frame
    }
    EXPECT_EQ(files.replaces, 0);
    EXPECT_TRUE(engine->store().dirty());

    now += 1.0;
    Frame();
    EXPECT_EQ(files.replaces, 1);
    EXPECT_NE(files.files.at("settings.json").find("\"Frame\": 599"), std::string::npos);

    // Half a second later a change waits; another half and it is written.
    engine->store().SetInt("Frame", 1000);
    now += 0.5;
    Frame();
    EXPECT_EQ(files.replaces, 1);
    now += 0.5;
    Frame();
    EXPECT_EQ(files.replaces, 2);
}

TEST_F(StoreAutosaveTest, SceneChangeAndQuitSaveAtOnce) {
    LoadScene(R"([{"name": "A"}])");
    Write("scenes/Other.json", R"({"objects": [{"name": "B"}]})");
    MemoryStoreFiles& files = OpenStore();

    engine->store().SetInt("Coins", 1);
    ASSERT_TRUE(engine->LoadSceneNow("Other"));
    EXPECT_EQ(files.replaces, 1);

    engine->store().SetInt("Coins", 2);
    engine->Quit();
    Frame();
    EXPECT_EQ(files.replaces, 2);
    EXPECT_FALSE(engine->store().dirty());
}

TEST(SettingsStoreClockTest, AutosaveWaitsASecondOfTheClockSinceTheLastWrite) {
    double now = 0.0;
    SettingsStore store([](const std::string&) {});
    store.SetClock([&now] { return now; });
    auto files = std::make_unique<MemoryStoreFiles>();
    MemoryStoreFiles& held = *files;
    store.Open(std::move(files));

    store.Tick();
    EXPECT_EQ(held.replaces, 0) << "nothing changed, nothing to write";
    store.SetInt("A", 1);
    store.Tick();
    EXPECT_EQ(held.replaces, 0) << "not a second since the opening";
    now = 0.999;
    store.Tick();
    EXPECT_EQ(held.replaces, 0);
    now = 1.0;
    store.Tick();
    EXPECT_EQ(held.replaces, 1);

    // An explicit flush does not wait, and restarts the second.
    store.SetInt("A", 2);
    store.Save();
    EXPECT_EQ(held.replaces, 2);
    store.SetInt("A", 3);
    now = 1.5;
    store.Tick();
    EXPECT_EQ(held.replaces, 2);
    now = 2.0;
    store.Tick();
    EXPECT_EQ(held.replaces, 3);
}

} // namespace
