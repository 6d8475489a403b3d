// Frame steps handed to a kind's batch step must run exactly as one call each would:
// in creation order, split around the components that step alone, and each entry tested
// when its turn comes, while the steps before it switch objects off, spawn and add.

#include "EngineFixture.h"

#include "platform/core/FrameBatch.h"

using ::testing::ElementsAre;
using testing_engine::EngineTest;
using testing_engine::HookLog;

namespace {

class Batched : public platform::Component {
  public:
    std::string label;
    // What the first frame step does, in this order.
    std::string switchOff; // an object's path, ';' between several
    platform::TemplateRef spawn;
    std::string addTo; // an object's path: it gets a Batched labelled `label` + "+"

    static void Step(const platform::FrameBatch& batch) {
        Log(batch[0].component->engine(), "batch of " + std::to_string(batch.size()));
        for (std::size_t k = 0; k < batch.size(); ++k) {
            const platform::FrameStepEntry& e = batch[k];
            if (!platform::FrameStepDue(e)) continue;
            static_cast<Batched*>(e.component)->StepOne();
        }
    }

    static void Register(platform::Registry& r) {
        r.Add<Batched>("Batched")
            .field("label", &Batched::label)
            .field("switchOff", &Batched::switchOff)
            .field("spawn", &Batched::spawn)
            .field("addTo", &Batched::addTo)
            .frameBatch(&Batched::Step);
    }

  protected:
    void OnStart() override { Log(engine(), label + " start"); }
    // Never called: the kind steps in batches.
    void OnFrame() override { Log(engine(), label + " single"); }

  private:
    static void Log(platform::Engine& engine, const std::string& what) {
        engine.LongLived<HookLog>().push_back(what);
    }
    void StepOne() {
        Log(engine(), label + " frame");
        if (++frames_ != 1) return;
        std::string_view paths = switchOff;
        while (!paths.empty()) {
            const auto cut = paths.find(';');
            engine().FindByPath(paths.substr(0, cut))->SetActive(false);
            paths = cut == std::string_view::npos ? "" : paths.substr(cut + 1);
        }
        engine().Spawn(spawn, {0, 0, 0});
        if (!addTo.empty())
            engine().AddComponent<Batched>(*engine().FindByPath(addTo)).label = label + "+";
    }
    int frames_ = 0;
};

class FrameBatchTest : public EngineTest {
  protected:
    FrameBatchTest() {
        // The engine reads the registry as it makes components: every scene loaded
        // from here on knows the kind.
        Batched::Register(registry);
    }
};

TEST_F(FrameBatchTest, RunsOfABatchedKindStepInCreationOrderAroundTheOnesThatStepAlone) {
    LoadScene(R"([
        {"name": "A", "components": [{"type": "Batched", "label": "a"}]},
        {"name": "B", "components": [{"type": "Batched", "label": "b"}]},
        {"name": "C", "components": [{"type": "Probe", "label": "c"}]},
        {"name": "D", "components": [{"type": "Batched", "label": "d"}, {"type": "Probe", "label": "d2"}]},
        {"name": "P", "children": [{"name": "E", "components": [{"type": "Batched", "label": "e"}]}]}
    ])");
    Frame();
    log().clear();
    Frame();
    EXPECT_THAT(log(), ElementsAre("batch of 2", "a frame", "b frame", "c frame", "batch of 1",
                                   "d frame", "d2 frame", "batch of 1", "e frame"));
}

TEST_F(FrameBatchTest, EachEntryIsTestedWhenItsTurnComesAndWhatASpawnOrAddBringsStepsNextFrame) {
    Write("templates/Kid.json",
          R"({"name": "Kid", "components": [{"type": "Batched", "label": "kid"}]})");
    // a's first step switches off b's object and the parent of c's, spawns a kid and adds
    // a component to D, the object before the kid: the list grows (and may move) under
    // the batch, and comes out of creation order.
    LoadScene(R"([
        {"name": "A", "components": [{"type": "Batched", "label": "a", "switchOff": "B;P",
                                      "spawn": "@Kid", "addTo": "D"}]},
        {"name": "B", "components": [{"type": "Batched", "label": "b"}]},
        {"name": "P", "children": [{"name": "C", "components": [{"type": "Batched", "label": "c"}]}]},
        {"name": "D", "components": [{"type": "Batched", "label": "d"}]}
    ])");
    Frame();
    EXPECT_THAT(log(), ElementsAre("a start", "b start", "c start", "d start", "batch of 4",
                                   "a frame", "d frame"));
    log().clear();
    Frame();
    EXPECT_THAT(log(), ElementsAre("a+ start", "kid start", "batch of 6", "a frame", "d frame",
                                   "a+ frame", "kid frame"));
    // Switched back on, they step in their places again.
    engine->FindByPath("B")->SetActive(true);
    engine->FindByPath("P")->SetActive(true);
    log().clear();
    Frame();
    EXPECT_THAT(log(), ElementsAre("batch of 6", "a frame", "b frame", "c frame", "d frame",
                                   "a+ frame", "kid frame"));
}

} // namespace
