#include "EngineFixture.h"

#include "platform/store/MemoryStoreFiles.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The reader refuses files over the limit, so the writer never makes one: a store near
// the limit is written compact, and one beyond it is not written at all (one warning),
// the last good file kept.
TEST(SettingsStoreLimitTest, TheWriterNeverWritesWhatTheReaderRefuses) {
    // A small limit stands for the real one: the same code decides either way.
    const std::size_t limit = 4096;
    const std::string head = R"({"format":1,"ints":{)";
    const std::string tail = R"(},"floats":{}})";
    constexpr int kKeys = 40;
    // Each entry is "Knnn...":1, so a key of n characters costs n + 4 bytes and a comma.
    const std::size_t room = limit - 100 - head.size() - tail.size() - (kKeys - 1);
    std::string text = head;
    for (int k = 0; k < kKeys; ++k) {
        const std::size_t length = room / kKeys - 4 + (k == 0 ? room % kKeys : 0);
        std::string key = "K" + std::to_string(100 + k);
        key.resize(length, 'x');
        text += (k == 0 ? "\"" : ",\"") + key + "\":1";
    }
    text += tail;
    ASSERT_EQ(text.size(), limit - 100);

    std::vector<std::string> warnings;
    auto files = std::make_unique<MemoryStoreFiles>();
    MemoryStoreFiles& held = *files;
    held.files["settings.json"] = text;
    text.clear();
    SettingsStore store([&warnings](const std::string& w) { warnings.push_back(w); });
    store.SetMaxFileBytes(limit);
    store.Open(std::move(files));
    ASSERT_EQ(store.ints().size(), static_cast<std::size_t>(kKeys));

    store.SetInt("Extra", 1);
    store.Save();
    EXPECT_FALSE(store.dirty());
    EXPECT_LE(held.files.at("settings.json").size(), limit);
    EXPECT_TRUE(warnings.empty());
    {
        SettingsStore again([&warnings](const std::string& w) { warnings.push_back(w); });
        again.SetMaxFileBytes(limit);
        auto copy = std::make_unique<MemoryStoreFiles>();
        copy->files["settings.json"] = held.files.at("settings.json");
        again.Open(std::move(copy));
        EXPECT_EQ(again.ints().size(), static_cast<std::size_t>(kKeys + 1));
        EXPECT_TRUE(warnings.empty()) << warnings[0];
    }

    // Past the limit: nothing is written and the file keeps the last save.
    const std::string saved = held.files.at("settings.json");
    const int replaces = held.replaces;
    store.SetInt(std::string(200, 'y'), 2);
    store.Save();
    store.SetInt("Extra", 3);
    store.Save();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(held.replaces, replaces);
    EXPECT_EQ(held.files.at("settings.json"), saved);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("too large"), std::string::npos) << warnings[0];

    // Back under it, saves resume.
    store.DeleteKey(std::string(200, 'y'));
    store.Save();
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(held.replaces, replaces + 1);
}

// A file that could not be read is never replaced: the store runs on memory.
TEST(SettingsStoreUnreadableTest, NoSaveReplacesAFileThatCouldNotBeRead) {
    const std::string good = R"({"format":1,"ints":{"MoneyGold":7},"floats":{}})";
    const struct {
        const char* what;
        const char* main;   // nullptr: missing; "!": unreadable
        const char* backup; // the same
        std::size_t warnings;
        std::int32_t money;
    } cases[] = {
        {"main unreadable, backup good", "!", "good", 1, 7},
        {"main unreadable, no backup", "!", nullptr, 1, 0},
        {"main damaged, backup unreadable", "{", "!", 2, 0},
        {"main missing, backup unreadable", nullptr, "!", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> warnings;
        auto files = std::make_unique<MemoryStoreFiles>();
        MemoryStoreFiles& held = *files;
        const auto put = [&](const std::string& name, const char* content) {
            if (content == nullptr) return;
            if (std::string(content) == "!")
                held.unreadable[name] = "cannot be opened: Permission denied";
            else
                held.files[name] = std::string(content) == "good" ? good : content;
        };
        put("settings.json", c.main);
        put("settings.json.bak", c.backup);
        double now = 0.0;
        SettingsStore store([&warnings](const std::string& w) { warnings.push_back(w); });
        store.SetClock([&now] { return now; });
        store.Open(std::move(files));
        EXPECT_EQ(store.GetInt("MoneyGold"), c.money);
        ASSERT_EQ(warnings.size(), c.warnings);
        EXPECT_NE(warnings.back().find("Permission denied"), std::string::npos) << warnings.back();
        EXPECT_NE(warnings.back().find("memory"), std::string::npos) << warnings.back();

        store.SetInt("MoneyGold", 8);
        store.Save();
        now = 10.0;
        store.Tick();
        EXPECT_EQ(held.replaces, 0);
        EXPECT_EQ(store.GetInt("MoneyGold"), 8);
        EXPECT_EQ(warnings.size(), c.warnings);
    }
}

} // namespace
