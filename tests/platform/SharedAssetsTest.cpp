#include "EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using testing_engine::EngineTest;

// Engines that share a library another one read build its scenes from what that one
// parsed and checked, and read only what it did not hold.
class SharedAssetsTest : public EngineTest {
  protected:
    SharedAssetsTest() {
        Write("templates/Ball.json", R"({"tag": "Ball", "components": [
            {"type": "SpriteRenderer", "sprite": "dot"}]})");
        Write("scenes/Main.json",
              R"({"objects": [{"name": "A", "instance": "@Ball"}, {"name": "B"}]})");
        Write("scenes/Other.json", R"({"objects": [{"name": "C"}]})");
        auto lib = std::make_shared<platform::AssetLibrary>(registry);
        lib->AddFolder(dir);
        std::vector<platform::LoadError> errors;
        mainDef = lib->Scene("Main", errors);
        ballDef = lib->Template("Ball", errors);
        EXPECT_TRUE(errors.empty());
        frozen = std::move(lib);
    }

    std::unique_ptr<platform::Engine> Sharing() {
        auto e = std::make_unique<platform::Engine>(registry);
        e->SetLogSink([](const std::string&) {});
        e->assets().ShareFrom(frozen);
        return e;
    }

    std::shared_ptr<const platform::AssetLibrary> frozen;
    const platform::SceneDef* mainDef = nullptr;
    const platform::TemplateDef* ballDef = nullptr;
};

TEST_F(SharedAssetsTest, TheSharedFilesAreUsedAsTheyAreAndTheRestIsReadFromTheFolders) {
    auto a = Sharing();
    auto b = Sharing();
    // The files the shared library read are not read again: gone from the folder, the
    // scene still builds, in both engines, from the one definition.
    std::filesystem::remove(dir / "scenes/Main.json");
    std::filesystem::remove(dir / "templates/Ball.json");
    std::filesystem::remove(dir / "sprites/dot.json");
    for (auto* e : {a.get(), b.get()}) {
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(e->LoadSceneNow("Main", &errors)) << errors[0].message;
        EXPECT_EQ(e->assets().Scene("Main", errors), mainDef);
        EXPECT_EQ(e->assets().Template("Ball", errors), ballDef);
        ASSERT_NE(e->FindByPath("A"), nullptr);
        EXPECT_EQ(e->FindByPath("A")->tag(), "Ball");
        EXPECT_EQ(e->assets().SpriteProblem("dot"), "");
    }
    // One it did not read comes from the folders, and so do its errors.
    std::vector<platform::LoadError> errors;
    EXPECT_TRUE(a->LoadSceneNow("Other", &errors));
    EXPECT_EQ(a->FindByPath("C")->name(), "C");
    std::ofstream(dir / "scenes/Broken.json") << R"({"objects": [{"name": 3}]})";
    EXPECT_FALSE(a->LoadSceneNow("Broken", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("Broken.json"));
    // The build order is the shared one's folders' too.
    EXPECT_EQ(a->assets().BuildIndexOf("Other"), 1);
}

TEST_F(SharedAssetsTest, ChangingTheFoldersStopsTheSharing) {
    auto a = Sharing();
    EXPECT_EQ(a->assets().folders(), frozen->folders());
    std::filesystem::remove(dir / "scenes/Main.json");
    a->assets().AddFolder(dir / "sprites"); // any change of the folders
    std::vector<platform::LoadError> errors;
    EXPECT_FALSE(a->LoadSceneNow("Main", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0].message, HasSubstr("no such scene"));
}

} // namespace
