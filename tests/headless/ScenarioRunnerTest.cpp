/*
 * Runs scenario scripts in-process and checks the frames they ran, the state they left in the
 * engine, the dump and the exact error text. The fixture puts one runner on one engine that reads
 * the test fixtures' assets, and a script goes in as a string through Run. The engine and the
 * frame time set by `dt` outlast a script, so a test can run one script, look at or change the
 * engine, and go on with the next. Probe components added by hand show what a component sees in a
 * frame. The path lookup behind `expect` is also tested alone, on a small JSON text.
 */
#include "frontend/headless/ScenarioRunner.h"
#include "frontend/common/Snapshot.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/scene/PlatformComponents.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Writes down, every frame, the first touch it sees (or "none").
class TouchProbe : public platform::Component {
  public:
    // One entry a frame, so the length also tells how many frames ran since the probe was added.
    std::vector<std::string> seen;

  protected:
    void OnFrame() override {
        const auto& touches = engine().touches();
        if (touches.empty()) {
            seen.push_back("none");
            return;
        }
        // Indexed by the touch phase's number, so the names must stand in the order of that enum.
        static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
        const auto& t = touches[0];
        std::ostringstream s;
        s << kPhases[static_cast<int>(t.phase)] << " " << t.position.x << " " << t.position.y;
        seen.push_back(s.str());
    }
};

// Asks for a scene load, as a menu button does.
class Loader : public platform::Component {
  public:
    // LoadScene only asks: the load happens in a later frame, so its failure cannot be reported by
    // this call.
    void Load(std::string scene) { engine().LoadScene(scene); }
};

// Seventeen digits bring a double back unchanged from its text. The stream's usual six would write
// 1/60 as 0.0166667, and the script would run with another frame time than the case names.
std::string Num(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// Each test gets a new registry, engine and runner. The component types are registered before any
// scene is loaded, since scenes and `call` find them by name.
class ScenarioRunnerTest : public ::testing::Test {
  protected:
    ScenarioRunnerTest() {
        platform::RegisterPlatformComponents(registry);
        registry.Add<TouchProbe>("TouchProbe");
        // Naming the operation is what lets a script reach it, as in `call Loader Loader.Load
        // Broken`.
        registry.Add<Loader>("Loader").op("Load", &Loader::Load);
        engine = std::make_unique<platform::Engine>(registry);
        engine->assets().AddFolder(FIVELANES_TEST_DIR "/fixtures");
        runner = std::make_unique<headless::ScenarioRunner>(*engine);
        // `dump -` writes here, so a test can read the dump back.
        runner->SetOutput(out);
    }

    // The name given here opens every error message. Line numbers start again at 1 with each call,
    // so an error on the only line of a script reads "test.scenario:1: ".
    bool Run(const std::string& text) { return runner->RunText(text, "test.scenario"); }

    // The component goes on before the object is activated. The engine owns both; the caller only
    // gets a reference to read the probe.
    TouchProbe& AddProbe() {
        platform::GameObject& object = engine->CreateObject("Probe");
        auto& probe = engine->AddComponent<TouchProbe>(object);
        engine->Activate(object);
        return probe;
    }

    // Members are destroyed in reverse order, so the runner goes before the engine it drives, and
    // the engine before the registry it was made with.
    platform::Registry registry;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<headless::ScenarioRunner> runner;
    std::ostringstream out;
};

// `until` shortens its last frame to hit the target. A frame moves the level time by dt, cut to
// 1/3 s, times the time scale. With dt 1 up to 1.5, four frames give 1.333 and a fifth the
// remaining 0.167. The cut comes before the scale: 0.3 at scale 2 gives 0.6 in one frame, more
// than 1/3.
TEST_F(ScenarioRunnerTest, UntilLandsExactlyOnTheTarget) {
    struct Case {
        double dt;
        float scale;
        double target;
        std::uint64_t frames;
    };
    const Case cases[] = {
        {1.0 / 60.0, 1.0f, 25.0, 1500}, // long runs of 1/60 s leave no sliver frame
        {0.1, 1.0f, 0.25, 3},           // 0.1, 0.1, 0.05
        {1.0, 1.0f, 1.5, 5},            // frames capped at 1/3 s
        {1.0 / 60.0, 0.5f, 1.0, 120},   // slow motion
        {0.3, 2.0f, 1.0, 2},            // 0.6, then 0.4
        {0.015625, 1.0f, 1.0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dt " + Num(c.dt) + " scale " + Num(c.scale) + " until " + Num(c.target));
        // Loading the scene again starts the level time at 0. Without it the second case, until
        // 0.25, would find the level already at 25 and be refused.
        ASSERT_TRUE(engine->LoadSceneNow("Start"));
        engine->SetTimeScale(c.scale);
        // The cases share one engine, so the frames are counted as a difference.
        const std::uint64_t before = engine->frameCount();
        ASSERT_TRUE(Run("dt " + Num(c.dt) + "\nuntil " + Num(c.target))) << runner->error();
        EXPECT_EQ(engine->frameCount() - before, c.frames);
        // The exact clock may be off by rounding in its last digits, but the single precision time
        // must be the very float nearest the target.
        EXPECT_NEAR(engine->levelTimeExact(), c.target, 1e-12);
        EXPECT_EQ(engine->levelTime(), static_cast<float>(c.target));
    }
}

// Each of these would otherwise run without end or for ages: a clock that stands still, a target
// already passed, a frame time of 0, or a target too many frames away.
TEST_F(ScenarioRunnerTest, UntilRefusesWhatCannotBeReached) {
    engine->SetTimeScale(0.0f);
    EXPECT_FALSE(Run("load Start\n\nuntil 2"));
    EXPECT_THAT(runner->error(), StartsWith("test.scenario:3: until 2: the time scale is 0"));

    engine->SetTimeScale(1.0f);
    // Eight frames of 0.25 s put the level at 2, past the target of 1.
    EXPECT_FALSE(Run("load Start\ndt 0.25\nframes 8\nuntil 1"));
    EXPECT_THAT(runner->error(),
                StartsWith("test.scenario:4: until 1: the level time is already 2"));

    EXPECT_FALSE(Run("load Start\ndt 0\nuntil 1"));
    EXPECT_THAT(runner->error(), StartsWith("test.scenario:3: until: the frame time (dt) is 0"));

    // More frames than `frames` may run at once: refused at once, not run for ages.
    for (const char* far : {"until 1e300", "until 1e12"}) {
        // 1e12 s at 0.02 s a frame is 5e13 frames, far over the limit, and 1e300 fits no integer
        // type. The count must not move, as the refusal comes before the first frame.
        const std::uint64_t before = engine->frameCount();
        EXPECT_FALSE(Run(std::string("load Start\ndt 0.02\n") + far)) << far;
        EXPECT_THAT(runner->error(), StartsWith("test.scenario:3: until "));
        EXPECT_THAT(runner->error(), HasSubstr(": would take more than 2147483647 frames"));
        EXPECT_EQ(engine->frameCount(), before);
    }
}

TEST_F(ScenarioRunnerTest, FailedExpectNamesItsLineAndTheActualValueAndStops) {
    EXPECT_FALSE(Run("load Start\nframes 2\n# a comment\nexpect frame == 5  # five?\nframes 1"));
    EXPECT_EQ(runner->error(), "test.scenario:4: expect frame == 5: actual 2");
    EXPECT_EQ(engine->frameCount(), 2u); // nothing after the failed line ran
}

TEST_F(ScenarioRunnerTest, ExpectComparesNumbersStringsAndLiterals) {
    // Run once: the lines below only read this state, three frames of 0.1 s into the level, so
    // their order does not matter.
    ASSERT_TRUE(Run("load Start\ndt 0.1\nframes 3")) << runner->error();
    // Values may be bare words, quoted strings or JSON. A selector in brackets that matches
    // nothing gives null, so absence can be tested with == null. Numbers may differ by 1e-5 of
    // their size: 0.3000001 is off by about 3e-7 of 0.3 and holds, while 0.30001 in the list below
    // is off by about 3e-5 and fails.
    const char* const holds[] = {
        "levelTime == 0.3",
        "levelTime == 0.3000001", // single precision: 1e-5 relative
        "levelTime != 0.31",
        "levelTime > 0.29",
        "levelTime <= 0.3",
        "frame == 3",
        "frame >= 3",
        "frame < 3.5",
        "scene == Start",
        "scene == \"Start\"",
        "scene < Zeta",
        "scene != Second",
        "buildIndex == 0",
        "objects[Canvas/PlayButton].components[Button].fields.interactable == true",
        "objects[Canvas/LockedButton].components[Button].fields.interactable == false",
        "objects[Canvas/Title].components[Text].fields.size == 48",
        "objects[name=Title].components.0.type == Text",
        "objects[tag=MainCamera].path == Camera",
        "objects[Camera].position == [0, 0, -10]",
        "objects[Canvas/Volume].components[Slider].fields.onValueChanged.0 == "
        "\"Beeper:AudioSource.Play\"",
        "objects[Nowhere] == null",
        "events.0 == \"scene Start\"",
        "events[scene Start] != null",
        "events[quit] == null",
        "store.ints == {}",
    };
    for (const char* line : holds)
        EXPECT_TRUE(Run(std::string("expect ") + line)) << runner->error();

    struct Fails {
        const char* line;
        const char* message;
    };
    // A missing key or an index past the end is an error, not null, and so is a step into a null.
    // The row with 7 elements counts the objects of the Start fixture, so adding one there changes
    // this message.
    const Fails fails[] = {
        {"frame == 4", "expect frame == 4: actual 3"},
        {"levelTime == 0.30001", "actual 0.3"},
        {"scene > Start", "actual \"Start\""},
        {"scene < 5", "cannot order a string against a number"},
        {"objects[Camera].active == null", "actual true"},
        {"objects.99.path == x", "objects has 7 elements, no [99]"},
        {"store.ints.MoneyGold == 1", "store.ints has no \"MoneyGold\""},
        {"objects[Nowhere].path == x", "objects[Nowhere] is null"},
        {"frame ~ 3", "expect needs: expect PATH"},
        {"frame ==", "expect needs: expect PATH"},
    };
    for (const Fails& f : fails) {
        EXPECT_FALSE(Run(std::string("expect ") + f.line)) << f.line;
        EXPECT_THAT(runner->error(), StartsWith("test.scenario:1: "));
        EXPECT_THAT(runner->error(), HasSubstr(f.message));
    }
}

// Every bad line comes second, after a load that works. That proves the line number and gives
// `click` and `call` real objects to look in. The load is also what makes `ads simulated` come too
// late.
TEST_F(ScenarioRunnerTest, BadLinesFailWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    // 3000000000 is whole but above 2147483647, the largest 32-bit signed number, and 1e300 is
    // beyond what a float can hold. Both must be refused, not cut to fit.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"frames -1", "frames needs one count"},
        {"frames 2 3", "frames needs one count"},
        {"dt fast", "dt needs one frame time"},
        {"until soon", "until needs one level time"},
        {"seed x", "seed needs one whole number"},
        {"store int MoneyGold 1.5", "is not a 32-bit whole number"},
        {"store int MoneyGold 3000000000", "is not a 32-bit whole number"},
        {"store text MoneyGold 1", "store needs: store int|float KEY VALUE"},
        {"store float VolumeMusic loud", "is not a number"},
        {"load Nowhere", "load Nowhere failed"},
        {"load-index 5", "no scene at build index 5"},
        {"load-index first", "is not a build index"},
        {"swipe left", "swipe needs up or down"},
        {"touch pressed 1 2", "touch needs: touch began|moved"},
        {"touch began 1", "touch needs: touch began|moved"},
        {"touch began 1e300 2", "touch needs: touch began|moved"},
        {"click Canvas/Nothing", "click: no object at path \"Canvas/Nothing\""},
        {"click Canvas/Title", "click: Canvas/Title has no Button"},
        {"call Canvas/Nothing Slider.SetValue 1", "call: no object at path"},
        {"call Canvas/Volume Slider.Jump", "Slider has no operation \"Jump\""},
        {"call Canvas/Volume Spring.SetValue", "unknown component type \"Spring\""},
        {"call Canvas/Title Slider.SetValue 1", "Canvas/Title has no Slider"},
        {"call Canvas/Volume SetValue", "call needs: call PATH Component.Operation"},
        {"ad rewarded loaded", "ad: no rewarded ad exists"},
        {"ad rewarded exploded", "ad needs an event"},
        {"ad poster loaded", "ad needs a kind"},
        {"network wifi", "network needs none, carrier or lan"},
        {"ads simulated", "ads simulated goes before the first scene is loaded"},
        {"ads scripted", "ads takes one word: simulated; got \"scripted\""},
        {"dump", "dump needs a file name or -"},
        {"dump /nonexistent-folder/out.json", "dump: cannot write"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(std::string("load Start\n") + c.line)) << c.line;
        EXPECT_THAT(runner->error(), StartsWith("test.scenario:2: ")) << c.line;
        EXPECT_THAT(runner->error(), HasSubstr(c.message)) << c.line;
    }
}

TEST_F(ScenarioRunnerTest, LoadErrorsNameFileObjectAndField) {
    EXPECT_FALSE(Run("load Start\nframes 1\nload Broken"));
    EXPECT_THAT(runner->error(), StartsWith("test.scenario:3: load Broken failed"));
    // The file, the object, then the component and its field.
    EXPECT_THAT(runner->error(), HasSubstr("Broken.json: Label: Text.text"));
    EXPECT_EQ(engine->sceneName(), "Start"); // the good scene stays
}

TEST_F(ScenarioRunnerTest, ASceneLoadAskedForInAFrameThatFailsFailsTheScript) {
    ASSERT_TRUE(Run("load Start")) << runner->error();
    // Added after Start is loaded, since the script below calls it by its path in the running
    // scene.
    platform::GameObject& object = engine->CreateObject("Loader");
    engine->AddComponent<Loader>(object);
    engine->Activate(object);
    EXPECT_FALSE(Run("frames 1\ncall Loader Loader.Load Broken\nframes 3\nexpect frame == 4"));
    EXPECT_THAT(runner->error(), StartsWith("test.scenario:3: the scene load asked for in frame 2 "
                                            "failed"));
    EXPECT_THAT(runner->error(), HasSubstr("Broken.json: Label: Text.text"));
    EXPECT_EQ(engine->frameCount(), 2u); // the frames after the failed one did not run
}

TEST_F(ScenarioRunnerTest, FramesStartInTheFirstSceneOfTheBuildUnlessLoaded) {
    ASSERT_TRUE(Run("frames 1")) << runner->error();
    EXPECT_EQ(engine->sceneName(), "Start");
    EXPECT_EQ(engine->sceneBuildIndex(), 0);

    // A new engine, as the first already has a scene. It can use the same registry, because the
    // component types are registered once for both. The load itself counts no frame, so one frame
    // is the total.
    platform::Engine other(registry);
    other.assets().AddFolder(FIVELANES_TEST_DIR "/fixtures");
    headless::ScenarioRunner second(other);
    ASSERT_TRUE(second.RunText("load-index 1\nframes 1", "s")) << second.error();
    EXPECT_EQ(other.sceneName(), "Second");
    EXPECT_EQ(other.frameCount(), 1u);
}

TEST_F(ScenarioRunnerTest, SwipesTouchesAndClicksRunTheirFrames) {
    ASSERT_TRUE(Run("load Start")) << runner->error();
    TouchProbe& probe = AddProbe();
    ASSERT_TRUE(Run("swipe up\nswipe down\ntouch moved 10 20\nframes 1\nclick Canvas/PlayButton"))
        << runner->error();
    // One entry a frame: two for each swipe, one for the touch, one for `frames 1` and one for the
    // click, 7 in all. Swipes start at 640 360 and move 40 pixels; up ends at 400, so y grows
    // upwards here. The click shows no touch, since it presses the button directly.
    EXPECT_EQ(probe.seen,
              (std::vector<std::string>{"began 640 360", "ended 640 400", "began 640 360",
                                        "ended 640 320", "moved 10 20", "none", "none"}));
    EXPECT_EQ(engine->frameCount(), 7u);
}

// A click on a locked button is no error; it runs its frame and leaves the slider at 0. The play
// button's click sets 0.5. `call` sets 0.25 without a frame, so the two clicks make the count 2.
TEST_F(ScenarioRunnerTest, ClickHonoursInteractableAndCallRunsAtOnce) {
    ASSERT_TRUE(Run("load Start\nclick Canvas/LockedButton\n"
                    "expect objects[Canvas/Volume].components[Slider].fields.value == 0\n"
                    "click Canvas/PlayButton\n"
                    "expect objects[Canvas/Volume].components[Slider].fields.value == 0.5\n"
                    "call Canvas/Volume Slider.SetValue 0.25\n"
                    "expect objects[Canvas/Volume].components[Slider].fields.value == 0.25\n"
                    "expect frame == 2"))
        << runner->error();
}

// Script events name only a kind of ad. Two rewarded ads exist and both are listened to, so an
// event that reached the older one would show up in the list.
TEST_F(ScenarioRunnerTest, AdEventsReachTheNewestAdInTheNextAdStep) {
    ASSERT_TRUE(Run("load Start")) << runner->error();
    auto& ads = engine->ads();
    const platform::AdHandle older = ads.CreateRewarded("unit-old");
    const platform::AdHandle newer = ads.CreateRewarded("unit-new");
    std::vector<std::string> seen;
    for (platform::AdHandle ad : {older, newer}) {
        const std::string who = ad == older ? "old" : "new";
        // `who` is captured by value because it ends with this turn of the loop, while the
        // listener runs later.
        ads.On(ad, platform::AdEventType::Loaded,
               [&seen, who](const platform::AdEvent&) { seen.push_back(who + " loaded"); });
        ads.On(ad, platform::AdEventType::FailedToLoad, [&seen, who](const platform::AdEvent& e) {
            seen.push_back(who + " failed: " + e.message);
        });
    }
    // Everything after `failed` is the message, spaces included.
    ASSERT_TRUE(Run("ad rewarded loaded\nad rewarded failed No fill")) << runner->error();
    EXPECT_TRUE(seen.empty()); // queued, not yet delivered
    ASSERT_TRUE(Run("frames 1")) << runner->error();
    EXPECT_EQ(seen, (std::vector<std::string>{"new loaded", "new failed: No fill"}));
}

// `ads simulated`: the window's ads, timed on the script's frames: a load answers 1.5 s
// of frames after it was asked while the network is up, a shown ad stays up until its
// close button; the script's own ad events are refused from then on.
TEST_F(ScenarioRunnerTest, SimulatedAdsAnswerOnTheScriptsFrames) {
    // The ads must be switched before the first scene load, or the command is refused. The network
    // has to be up for the load to be answered.
    ASSERT_TRUE(Run("ads simulated\nnetwork lan\nload Start")) << runner->error();
    auto& ads = engine->ads();
    const platform::AdHandle ad = ads.CreateRewarded("unit");
    std::vector<std::string> seen;
    for (const auto type : {platform::AdEventType::Loaded, platform::AdEventType::Opening,
                            platform::AdEventType::Closed})
        ads.On(ad, type, [&seen, type](const platform::AdEvent&) {
            seen.push_back(platform::AdEventName(type));
        });
    ads.Load(ad);
    // Two frames of 0.5 s make 1 s, short of the 1.5 s a load takes. The third frame, in the next
    // script with the same dt, reaches it.
    ASSERT_TRUE(Run("dt 0.5\nframes 2")) << runner->error();
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(Run("frames 1")) << runner->error();
    EXPECT_EQ(seen, std::vector<std::string>{"loaded"});
    ads.Show(ad);
    ASSERT_TRUE(Run("frames 30")) << runner->error(); // 15 s: it waits for its close button
    const platform::SimulatedAds* shown = engine->ui().adOverlay();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->showing().has_value());
    EXPECT_FALSE(Run("ad rewarded closed"));
    EXPECT_THAT(runner->error(), HasSubstr("the simulated ads answer by themselves"));
    // A second `ads simulated` changes nothing.
    EXPECT_TRUE(Run("ads simulated")) << runner->error();
    // The same pointer as before shows that the ads were not built anew under the one still on
    // screen.
    EXPECT_EQ(engine->ui().adOverlay(), shown);
}

// No script here runs a frame, so each value must be in place when its line is done.
TEST_F(ScenarioRunnerTest, SeedStoreAndNetworkActAtOnce) {
    ASSERT_TRUE(Run("seed 7\nstore int MoneyGold 100\nstore float VolumeMusic -15\n"
                    "network carrier"))
        << runner->error();
    // A generator made with the same seed must give the same first number, which also shows that
    // nothing was drawn since `seed`.
    platform::Random expected(7);
    EXPECT_EQ(engine->random().NextU32(), expected.NextU32());
    EXPECT_EQ(engine->store().GetInt("MoneyGold"), 100);
    EXPECT_EQ(engine->store().GetFloat("VolumeMusic"), -15.0f);
    EXPECT_EQ(engine->network().reachability(), platform::Reachability::Carrier);
    ASSERT_TRUE(Run("network none\nnetwork lan")) << runner->error();
    EXPECT_EQ(engine->network().reachability(), platform::Reachability::LocalNetwork);
}

TEST_F(ScenarioRunnerTest, TextThatIsNotUtf8IsDumpedAndComparedNotCrashedOn) {
    // A script's argument reaches events and the log as it was written, bytes and all.
    engine->Record("open-url \xff\xfe");
    // Neither ff nor fe ever occurs in UTF-8, and c3 opens a two-byte character whose second byte
    // is lacking.
    engine->Log("\xc3");
    ASSERT_TRUE(Run("load Start\ndump -\nexpect events.0 != x")) << runner->error();
    // Each bad byte becomes one replacement character, U+FFFD, which is ef bf bd in UTF-8. The
    // event was recorded before the load, so it is events.0.
    EXPECT_THAT(out.str(), HasSubstr("\"open-url \xef\xbf\xbd\xef\xbf\xbd\""));
    EXPECT_FALSE(Run("expect events.0.url == x"));
    EXPECT_THAT(runner->error(), HasSubstr("not something with \"url\""));
    // Log entries are strings and `components` is a list, so neither can match a key=value
    // selector of this kind. The script must fail with an error, not with an exception out of the
    // JSON library.
    EXPECT_FALSE(Run("expect log[x=1] == 1"));
    EXPECT_FALSE(Run("expect objects[components=1] == 1"));
}

TEST_F(ScenarioRunnerTest, DumpShowsEverySectionInOrder) {
    // A section is a name and a function that returns JSON text. It appears in the dump between
    // the store and the mixer, and `expect` can look into it like any other.
    engine->AddDumpSection("money",
                           [](platform::Engine&) { return std::string(R"({"moneyGold": 3})"); });
    engine->mixer().SetFloat("volumeMusic", -15.0f);
    engine->Log("HandleAdLoaded event received");
    ASSERT_TRUE(Run("load Start\nstore int MoneyGold 100\ndt 0.1\nframes 1\ndump -\n"
                    "expect money.moneyGold == 3"))
        << runner->error();

    // The ordered kind of JSON keeps the keys as they stand in the text. The plain kind sorts
    // them, and the checks of order below would then say nothing.
    const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> keys;
    for (auto it = dump.begin(); it != dump.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"scene", "buildIndex", "frame", "levelTime", "timeScale",
                                        "store", "money", "mixer", "objects", "log", "events"}));
    EXPECT_EQ(dump["scene"], "Start");
    EXPECT_EQ(dump["frame"], 1);
    EXPECT_EQ(dump["levelTime"].dump(), "0.1"); // the float, in its shortest decimal
    EXPECT_EQ(dump["store"]["ints"]["MoneyGold"], 100);
    EXPECT_EQ(dump["money"]["moneyGold"], 3);
    EXPECT_EQ(dump["mixer"]["volumeMusic"], -15.0);
    EXPECT_EQ(dump["log"], nlohmann::ordered_json::array({"HandleAdLoaded event received"}));
    EXPECT_EQ(dump["events"][0], "scene Start");

    // The fifth object of the Start fixture, so the fixture's order of objects matters here.
    const auto& volume = dump["objects"][4];
    EXPECT_EQ(volume["path"], "Canvas/Volume");
    std::vector<std::string> objectKeys;
    for (auto it = volume.begin(); it != volume.end(); ++it)
        objectKeys.push_back(it.key());
    EXPECT_EQ(objectKeys[0], "id");
    EXPECT_EQ(objectKeys[1], "path");
    // Fields in the order the class registers them.
    std::vector<std::string> fieldKeys;
    const auto& fields = volume["components"][0]["fields"];
    for (auto it = fields.begin(); it != fields.end(); ++it)
        fieldKeys.push_back(it.key());
    EXPECT_EQ(fieldKeys, (std::vector<std::string>{"minValue", "maxValue", "value",
                                                   "onValueChanged", "handle", "fill"}));
    // Ids grow in creation order.
    EXPECT_LT(dump["objects"][0]["id"].get<int>(), dump["objects"][1]["id"].get<int>());
}

// Tests the lookup without an engine. In brackets, a bare word matches an object's path, a
// component's type or a whole string; key=value matches the named field. No match gives a JSON
// null, while a missing key, an index past the end or a malformed path gives a null pointer and an
// error text.
TEST(SnapshotPath, SelectsByKeyIndexAndSelector) {
    const auto snap = nlohmann::ordered_json::parse(R"({
        "objects": [
            {"path": "Player", "tag": "Player", "components": [{"type": "A"}, {"type": "B", "n": 2}]},
            {"path": "Canvas/Menu", "tag": "Untagged", "components": []}
        ],
        "events": ["scene Menu", "quit"]
    })");
    struct Case {
        const char* path;
        const char* value; // JSON text, or "" when the path must not exist
    };
    const Case cases[] = {
        {"objects.0.path", "\"Player\""},
        {"objects[Player].components[B].n", "2"},
        {"objects[Canvas/Menu].tag", "\"Untagged\""},
        {"objects[tag=Untagged].path", "\"Canvas/Menu\""},
        {"objects[Nobody]", "null"},
        {"events[quit]", "\"quit\""},
        {"events.1", "\"quit\""},
        {"objects.2", ""},
        {"objects[Player].components[B].m", ""},
        {"objects.path", ""},
        {"events[quit", ""},
        {"objects..path", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto* found = frontend::SelectPath(snap, c.path, error);
        if (*c.value == '\0') {
            EXPECT_EQ(found, nullptr) << c.path;
            EXPECT_FALSE(error.empty()) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path << ": " << error;
            // Compared as JSON text, so a string carries its quotes and the unmatched selector
            // reads null.
            EXPECT_EQ(found->dump(), c.value) << c.path;
        }
    }
}

} // namespace

// What a windowed runner builds on: a command of its own, and a hook after every frame
// whichever command ran it.
TEST_F(ScenarioRunnerTest, AddedCommandsAndFrameHooksRunWithTheScript) {
    // The commands and hooks below write to these locals by reference, so scripts that use them
    // may run only inside this test.
    std::vector<std::string> shots;
    std::vector<unsigned long long> hookedFrames;
    // The command gets the rest of its line as written, quotes included. On false, the runner puts
    // the file, the line and the command's name before the error text.
    ASSERT_TRUE(runner->AddCommand("screenshot", [&](std::string_view args, std::string& error) {
        if (args.empty()) {
            error = "needs a file name";
            return false;
        }
        shots.emplace_back(args);
        return true;
    }));
    // Runs frames from inside a command, which must call the hooks just as `frames` does.
    ASSERT_TRUE(runner->AddCommand(
        "twice", [&](std::string_view, std::string&) { return runner->RunFrames(2); }));
    EXPECT_FALSE(runner->AddCommand("frames", [](std::string_view, std::string&) { return true; }))
        << "a built-in command cannot be replaced";
    EXPECT_FALSE(
        runner->AddCommand("screenshot", [](std::string_view, std::string&) { return true; }));
    // Returning true lets the script go on.
    runner->AddFrameHook([&](std::string&) {
        hookedFrames.push_back(engine->frameCount());
        return true;
    });

    ASSERT_TRUE(Run("frames 1\nscreenshot \"a b.png\"\nswipe up\ntwice\nuntil 0.1"))
        << runner->error();
    EXPECT_EQ(shots, std::vector<std::string>{"\"a b.png\""});
    // One call for each frame, whichever command ran it. The hook runs after the frame is counted,
    // so the first call sees 1.
    ASSERT_EQ(hookedFrames.size(), engine->frameCount());
    for (std::size_t i = 0; i < hookedFrames.size(); ++i)
        EXPECT_EQ(hookedFrames[i], i + 1);

    EXPECT_FALSE(Run("frames 1\nscreenshot"));
    EXPECT_EQ(runner->error(), "test.scenario:2: screenshot: needs a file name");

    // A hook that fails stops the script after that frame.
    runner->AddFrameHook([&](std::string& error) {
        error = "the window was closed";
        return false;
    });
    // This hook joins the first one and does not replace it. `twice` asks for two frames, but the
    // hook fails after the first, so the count grows by one and `frames 5` never starts.
    const auto before = engine->frameCount();
    EXPECT_FALSE(Run("twice\nframes 5"));
    EXPECT_THAT(runner->error(), StartsWith("test.scenario:1: after frame "));
    EXPECT_THAT(runner->error(), HasSubstr("the window was closed"));
    EXPECT_EQ(engine->frameCount(), before + 1);
}
