#include "EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using testing_engine::EngineTest;

// Templates each well inside the nesting limit, but nested in one another: the limit
// counts across files, and a load past it is one error, never a stack overflow.
class NestingTest : public EngineTest {
  protected:
    // A template whose root holds `levels` objects nested one in the next; the innermost
    // holds `inner` (an object's JSON) when given.
    void WriteChain(const std::string& name, int levels, const std::string& inner) {
        std::string text = "{\"name\": \"" + name + "\"";
        for (int i = 1; i < levels; ++i)
            text += ", \"children\": [{\"name\": \"L" + std::to_string(i) + "\"";
        if (!inner.empty()) text += ", \"children\": [" + inner + "]";
        for (int i = 1; i < levels; ++i)
            text += "}]";
        text += "}";
        Write("templates/" + name + ".json", text);
    }
    std::vector<platform::LoadError> Load(const std::string& objects) {
        Write("scenes/Deep.json", "{\"objects\": " + objects + "}");
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow("Deep", &errors));
        return errors;
    }
    void LoadsFine(const std::string& objects) {
        Write("scenes/Fine.json", "{\"objects\": " + objects + "}");
        std::vector<platform::LoadError> errors;
        EXPECT_TRUE(engine->LoadSceneNow("Fine", &errors))
            << (errors.empty() ? "" : errors[0].message);
    }
};

TEST_F(NestingTest, InstancesOfTemplatesInsideTemplatesCountTogether) {
    // 300 templates of 60 levels: far past the limit in any build.
    constexpr int kTemplates = 300;
    for (int t = 0; t < kTemplates; ++t)
        WriteChain("T" + std::to_string(t), 60,
                   t + 1 < kTemplates ? "{\"instance\": \"@T" + std::to_string(t + 1) + "\"}" : "");
    for (int round = 0; round < 2; ++round) {
        const auto errors = Load(R"([{"instance": "@T0"}])");
        ASSERT_EQ(errors.size(), 1u) << errors[0].message << "\n" << errors.back().message;
        EXPECT_THAT(errors[0].message, HasSubstr("nests deeper than 128 levels"));
        EXPECT_THAT(errors[0].message, HasSubstr("@T0"));
    }
    // Two of them make 120 levels under the scene's root: within the limit, and the
    // templates a deeper load gave up on load from here.
    LoadsFine(R"([{"instance": "@T298"}])");
    EXPECT_NE(engine->FindByPath(
                  "T298/L1/L2/L3/L4/L5/L6/L7/L8/L9/L10/L11/L12/L13/L14/L15/L16/L17/L18/L19/L20/L21/"
                  "L22/L23/L24/L25/L26/L27/L28/L29/L30/L31/L32/L33/L34/L35/L36/L37/L38/L39/L40/L41/"
                  "L42/L43/L44/L45/L46/L47/L48/L49/L50/L51/L52/L53/L54/L55/L56/L57/L58/L59/T299"),
              nullptr);

    // A template already read, copied deep, counts its own depth too.
    std::string deep = R"({"instance": "@T298"})";
    for (int level = 0; level < 9; ++level)
        deep = R"({"name": "W", "children": [)" + deep + "]}";
    const auto errors = Load("[" + deep + "]");
    ASSERT_EQ(errors.size(), 1u) << errors[0].message;
    EXPECT_THAT(errors[0].message, HasSubstr("nests deeper than 128 levels"));
}

TEST_F(NestingTest, TemplatesNamingTheNextInAFieldCountTogether) {
    // Ten thousand templates, each naming the next in a template field.
    constexpr int kTemplates = 10000;
    for (int t = 0; t < kTemplates; ++t) {
        const std::string next =
            t + 1 < kTemplates ? ", \"spawn\": \"@F" + std::to_string(t + 1) + "\"" : "";
        Write("templates/F" + std::to_string(t) + ".json",
              "{\"components\": [{\"type\": \"Probe\"" + next + "}]}");
    }
    for (int round = 0; round < 2; ++round) {
        const auto errors =
            Load(R"([{"name": "S", "components": [{"type": "Probe", "spawn": "@F0"}]}])");
        ASSERT_EQ(errors.size(), 1u) << errors[0].message << "\n" << errors.back().message;
        EXPECT_THAT(errors[0].message, HasSubstr("nests deeper than 128 levels"));
    }
    // A short chain is fine, also where the long one gave up.
    LoadsFine(R"([{"name": "S", "components": [{"type": "Probe", "spawn": "@F9990"}]}])");
}

} // namespace
