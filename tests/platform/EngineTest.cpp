/*
 * Drives a platform::Engine one frame at a time and compares what its components logged, or the
 * state it is left in, with the expected result. A test writes scene and template JSON into the
 * fixture's folder, loads a scene, calls Frame a set number of times and reads the hook log that
 * the Probe components append to. The log runs on from the load, so tests clear it or filter it
 * with Only when the creation lines are not wanted. A template has to be written before the scene
 * that names it is loaded. The parameterised suites splice a Probe field or a faulty objects array
 * into a scene.
 */
#include "EngineFixture.h"

#include "platform/store/MemoryStoreFiles.h"
#include "platform/ui/Text.h"

#include <cctype>
#include <cfloat>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_engine::EngineTest;

namespace {

// Returns a copy, so the result stays as it is when the log is cleared later. The prefix is plain
// text: "k" would also take the lines of a label "kid", while "p " with its space keeps to the
// label p. An empty prefix keeps the whole log.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    // Searching from position 0 backwards can match nowhere but at the start of a line, so "a
    // contact" does not take "beta contact".
    for (const auto& l : log)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

} // namespace

TEST_F(EngineTest, CreationStepsComeBeforeAnyStartAndStartsBeforeFrames) {
    // B lists its children ahead of its components, yet b is created before c: the parent's
    // components come first whatever the order of the keys.
    LoadScene(R"([
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}],
         "components": [{"type": "Probe", "label": "b"}]}
    ])");
    // No Frame has run yet, so these lines come from the load itself.
    EXPECT_THAT(log(), ElementsAre("a create", "b create", "c create"));
    log().clear();
    Frame();
    // Starts are a pass of their own: even c, the last, has started before a takes its first frame
    // step.
    EXPECT_THAT(log(),
                ElementsAre("a start", "b start", "c start", "a frame", "b frame", "c frame"));
}

TEST_F(EngineTest, SpawnedInAFrameStepStartsAndStepsInTheNextFrame) {
    Write("templates/Child.json",
          R"({"name": "Child", "components": [{"type": "Probe", "label": "kid"}]})");
    LoadScene(R"([{"name": "Spawner", "components": [
        {"type": "Probe", "label": "s", "spawn": "@Child", "spawnOnFrame": 1}]}])");
    // Frame 1 logs "s start", "s frame" and, from inside that step, "kid create", since Spawn runs
    // the creation step at once. Frame 2 opens with "kid start", ahead of "s frame", because
    // starts come before frame steps for newcomers too.
    Frame();
    Frame();
    EXPECT_THAT(log(), ElementsAre("s create", "s start", "s frame", "kid create", "kid start",
                                   "s frame", "kid frame"));
    // The spawned object has no parent, so its bare name is its path.
    ASSERT_NE(engine->FindByPath("Child"), nullptr);
}

// The frame walks one list of the components that step; it must keep the order of the
// objects and of the components on them however they came, and drop what is gone.
TEST_F(EngineTest, FrameStepsKeepObjectAndComponentOrderAsComponentsComeAndObjectsGo) {
    // The SpriteRenderer writes nothing to the log; with it in front, A's Probe is not the first
    // component of its object.
    LoadScene(R"([
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "dot"},
                                     {"type": "Probe", "label": "a"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "b", "removeOnFrame": 2}]},
        {"name": "C", "components": [{"type": "Probe", "label": "c"}]}
    ])");
    // Brings B's own frame count to 1, so its removal at 2 falls in the next Frame.
    Frame();
    // A component added to the oldest object of a live scene steps in its place: after
    // A's own, before B's and C's.
    auto& late = engine->AddComponent<testing_engine::Probe>(*engine->FindByPath("A"));
    // The label can be set only once the component exists, and it must be set before the next
    // Frame for "a2 start" to carry it. The creation step is already over by the time the log is
    // cleared below.
    late.label = "a2";
    engine->FindByPath("C")->SetActive(false);
    log().clear();
    Frame();
    // b asks for its own removal in this step and still logs it; C is switched off and stays
    // silent.
    EXPECT_THAT(Only(log(), ""), ElementsAre("a2 start", "a frame", "a2 frame", "b frame"));
    // C started in the first frame, so it goes straight back to stepping and no second "c start"
    // is expected.
    engine->FindByPath("C")->SetActive(true);
    log().clear();
    Frame(); // B went at the end of the last frame
    EXPECT_THAT(log(), ElementsAre("a frame", "a2 frame", "c frame"));
}

TEST_F(EngineTest, InactiveObjectGetsItsCreationStepWhenFirstActivated) {
    LoadScene(
        R"([{"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "h"}]}])");
    // A whole frame passes to show that neither the load nor a frame runs a hook on an inactive
    // object.
    Frame();
    EXPECT_TRUE(log().empty());
    // SetActive runs the creation step before it returns, while the start waits for the next
    // Frame.
    engine->FindByPath("Hidden")->SetActive(true);
    EXPECT_THAT(log(), ElementsAre("h create"));
    Frame();
    EXPECT_THAT(log(), ElementsAre("h create", "h start", "h frame"));
}

TEST_F(EngineTest, AnObjectMovedOutOfAnInactiveParentIsActivatedThere) {
    LoadScene(R"([
        {"name": "Hidden", "active": false, "children": [
            {"name": "Kid", "components": [{"type": "Probe", "label": "k"}]}]},
        {"name": "Home"}
    ])");
    // Kid is itself active and was held back by Hidden alone, so the new parent makes it active in
    // the scene and its creation step runs inside SetParent. The path lookup has to reach inactive
    // objects for this to work.
    engine->FindByPath("Hidden/Kid")->SetParent(engine->FindByPath("Home"));
    EXPECT_THAT(log(), ElementsAre("k create"));
    Frame();
    EXPECT_THAT(log(), ElementsAre("k create", "k start", "k frame"));
}

TEST_F(EngineTest, RemovalTakesEffectAtTheEndOfTheFrameAndWeakRefsThenReadAbsent) {
    // Ids: give the first object one so the watcher can point at it.
    LoadScene(R"([
        {"id": "gone", "name": "Gone", "components": [{"type": "Probe", "label": "g", "removeOnFrame": 1}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "k"}]}]},
        {"name": "Watcher", "components": [{"type": "Probe", "label": "w", "watched": "#gone"}]}
    ])");
    // This pointer may be used after the frame because Watcher is not the object being removed.
    auto* watcher = engine->FindByPath("Watcher")->GetComponent<testing_engine::Probe>();
    // Gone asks for its removal in its own step, before Kid and Watcher have taken theirs.
    Frame();
    // Everything of that frame still ran, the child included.
    EXPECT_THAT(Only(log(), "k"), ElementsAre("k create", "k start", "k frame"));
    // The load turned "#gone" into this reference. It reads false once the object has gone, so a
    // holder can test it before use.
    EXPECT_FALSE(watcher->watched);
    EXPECT_EQ(engine->FindByPath("Gone/Kid"), nullptr);
    // Three objects were loaded; Gone took Kid with it, which leaves Watcher.
    EXPECT_EQ(engine->objects().size(), 1u);
}

TEST_F(EngineTest, ChildrenGivenToAnObjectAfterItsRemovalWasAskedForGoWithIt) {
    LoadScene(R"([{"name": "Doomed"}, {"name": "Stray"}])");
    platform::GameObject* doomed = engine->FindByPath("Doomed");
    // Destroy only marks the object. Until the frame ends it can still be found by path and given
    // children, and the raw pointer may be used; after the Frame below it must not be.
    engine->Destroy(*doomed);
    engine->CreateObject("Late", doomed);
    engine->FindByPath("Stray")->SetParent(doomed);
    // Taken before the frame, since the path leads nowhere afterwards.
    const platform::ObjectRef late = engine->FindByPath("Doomed/Late")->ref();
    Frame();
    EXPECT_FALSE(late);
    // Stray was a root object when the removal was asked for. It goes too, so what counts is who
    // the children are when the removal is carried out.
    EXPECT_TRUE(engine->objects().empty());
}

TEST_F(EngineTest, BeginContactsReachBothObjectsInCreationOrderOnce) {
    // Second covers x from 0.1 to 0.5 and First from -0.4 to -0.2, so both overlap Hub but not
    // each other, and Far touches nothing. The names run against the creation order, so sorting by
    // name or by position would give a different result.
    LoadScene(R"([
        {"name": "Hub", "tag": "Player", "components": [{"type": "BoxCollider", "size": [1, 1]},
                                                        {"type": "Probe", "label": "hub"}]},
        {"name": "Second", "tag": "Enemy", "position": [0.3, 0],
         "components": [{"type": "CircleCollider", "radius": 0.2}, {"type": "Probe", "label": "second"}]},
        {"name": "First", "tag": "Coin", "position": [-0.3, 0],
         "components": [{"type": "BoxCollider", "size": [0.2, 0.2]}, {"type": "Probe", "label": "first"}]},
        {"name": "Far", "tag": "Wall", "position": [5, 0],
         "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "far"}]}
    ])");
    // The second frame finds the same pairs still touching. A contact is reported when it begins,
    // so the expected lists do not grow.
    Frame();
    Frame();
    EXPECT_THAT(Only(std::vector<std::string>(log()), "hub contact"),
                ElementsAre("hub contact Enemy", "hub contact Coin"));
    // Gathers the lines of all labels together, to check the order across objects and not just
    // within Hub.
    std::vector<std::string> contacts;
    for (const auto& l : log())
        if (l.find("contact") != std::string::npos) contacts.push_back(l);
    // Pairs by (earlier, later) creation order: (Hub, Second), then (Hub, First).
    EXPECT_THAT(contacts, ElementsAre("hub contact Enemy", "second contact Player",
                                      "hub contact Coin", "first contact Player"));
}

TEST_F(EngineTest, AnObjectMarkedForRemovalStillTakesTheFramesOtherContacts) {
    // All three overlap at the same place, which gives the pairs (Shield, Hazard), (Shield,
    // Player) and (Hazard, Player) in that order.
    LoadScene(R"([
        {"name": "Shield", "tag": "Shield", "components": [{"type": "BoxCollider", "size": [2, 2]},
                                                          {"type": "Probe", "label": "shield"}]},
        {"name": "Hazard", "tag": "Enemy", "components": [{"type": "BoxCollider"},
                                  {"type": "Probe", "label": "hazard", "removeOnContact": true}]},
        {"name": "Player", "tag": "Player", "components": [{"type": "BoxCollider"},
                                                          {"type": "Probe", "label": "player"}]}
    ])");
    Frame();
    // Hazard asks for its removal at the first contact and still takes the second, where it asks
    // again; two requests in one frame do no harm.
    EXPECT_THAT(Only(log(), "hazard contact"),
                ElementsAre("hazard contact Shield", "hazard contact Player"));
    EXPECT_EQ(engine->FindByPath("Hazard"), nullptr);
}

// What a switch made inside a step leaves to the rest of the frame: the step that made it
// runs to its end; a component that disabled itself leaves the components after it on
// its object stepping, while one that switched its object off takes the object's later
// components out of that frame. Contact steps come whether or not the component is
// enabled, but an object switched off by an earlier contact of the phase takes none of
// its later pairs (the hazard behind the first one is not stopped by a shield the first
// one broke).
struct FrameSwitchCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    const char* field; // the Probe's switch, made in its first frame step
    // The two are compared differently: frame1 with just the lines that contain " frame", as
    // creation and start lines share that log, and frame2 with the whole log.
    std::vector<std::string> frame1, frame2;
};

// Adds GetParam to the engine fixture, so a case runs with a fresh engine and a folder of its own.
class FrameSwitchTest : public EngineTest, public ::testing::WithParamInterface<FrameSwitchCase> {};

TEST_P(FrameSwitchTest, TheStepThatSwitchesFinishesAndTheRestOfTheFrameFollowsTheSwitch) {
    const FrameSwitchCase& c = GetParam();
    // The field name is spliced in as a JSON key, so the first case reads "label": "a",
    // "disableSelfOnFrame": 1. The Probe b on the same object and p on another show how far the
    // switch reaches.
    LoadScene(std::string(R"([
        {"name": "O", "components": [{"type": "Probe", "label": "a", ")") +
              c.field +
              R"(": 1}, {"type": "Probe", "label": "b"}]},
        {"name": "P", "components": [{"type": "Probe", "label": "p"}]}
    ])");
    Frame();
    // The space in " frame" ties the match to the logged hook, and "a frame end" passes as well,
    // which proves that the switching step ran on.
    std::vector<std::string> frames;
    for (const auto& l : log())
        if (l.find(" frame") != std::string::npos) frames.push_back(l);
    EXPECT_EQ(frames, c.frame1);
    // From here the log holds the second frame alone, so an unwanted start or creation line would
    // fail the comparison too.
    log().clear();
    Frame();
    EXPECT_EQ(log(), c.frame2);
}

// In the first case a is disabled but its object is still on, so b steps in both frames. In the
// second the object is off as soon as a's step ends, so b loses its step in that same frame and p
// is all that remains.
INSTANTIATE_TEST_SUITE_P(Switches, FrameSwitchTest,
                         ::testing::Values(FrameSwitchCase{"ComponentDisablesItself",
                                                           "disableSelfOnFrame",
                                                           {"a frame", "a frame end", "b frame",
                                                            "p frame"},
                                                           {"b frame", "p frame"}},
                                           FrameSwitchCase{"ComponentSwitchesItsObjectOff",
                                                           "switchOffOnFrame",
                                                           {"a frame", "a frame end", "p frame"},
                                                           {"p frame"}}),
                         [](const ::testing::TestParamInfo<FrameSwitchCase>& info) {
                             // The full test name then has a slash before this part, which the
                             // fixture turns into an underscore when it names the folder.
                             return std::string(info.param.name);
                         });

// One switch of the shield's Probe and the contact lines that a single frame must then give, from
// both sides of the pairs.
struct ContactSwitchCase {
    const char* name;
    const char* field; // the shield's switch, made in each of its contact steps
    std::vector<std::string> contacts;
};

class ContactSwitchTest : public EngineTest,
                          public ::testing::WithParamInterface<ContactSwitchCase> {};

// Shield, H1 and H2 all overlap, so the phase has three pairs in creation order: (Shield, H1),
// (Shield, H2) and (H1, H2). The shield switches in the first one.
TEST_P(ContactSwitchTest, AContactThatSwitchesLeavesTheLaterPairsOfThePhaseToTheSwitch) {
    const ContactSwitchCase& c = GetParam();
    LoadScene(std::string(R"([
        {"name": "Shield", "tag": "Shield", "components": [{"type": "BoxCollider", "size": [2, 2]},
            {"type": "Probe", "label": "s", ")") +
              c.field + R"(": true}]},
        {"name": "H1", "tag": "Enemy", "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "h1"}]},
        {"name": "H2", "tag": "Enemy", "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "h2"}]}
    ])");
    Frame();
    std::vector<std::string> contacts;
    for (const auto& l : log())
        if (l.find("contact") != std::string::npos) contacts.push_back(l);
    EXPECT_EQ(contacts, c.contacts);
}

// A disabled component still takes contacts, so the first case has all three pairs, two lines
// each. With the object off, (Shield, H2) is dropped for both sides, which leaves four lines: h1
// is still told of the pair in which the switch was made, and (H1, H2) is not affected.
INSTANTIATE_TEST_SUITE_P(
    Switches, ContactSwitchTest,
    ::testing::Values(ContactSwitchCase{"ItsComponentDisablesItself",
                                        "disableSelfOnContact",
                                        {"s contact Enemy", "h1 contact Shield", "s contact Enemy",
                                         "h2 contact Shield", "h1 contact Enemy",
                                         "h2 contact Enemy"}},
                      ContactSwitchCase{"ItSwitchesItsObjectOff",
                                        "disableOnContact",
                                        {"s contact Enemy", "h1 contact Shield", "h1 contact Enemy",
                                         "h2 contact Enemy"}}),
    [](const ::testing::TestParamInfo<ContactSwitchCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(EngineTest, NothingCollidesAtTimeScaleZeroAndContactsBeginAgainAfterASeparation) {
    // B has no Probe, so A's lines alone count the contacts, one for each time the pair begins to
    // touch.
    LoadScene(R"([
        {"name": "A", "tag": "Player", "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "a"}]},
        {"name": "B", "tag": "Enemy", "components": [{"type": "BoxCollider"}]}
    ])");
    // A and B overlap from the start, so the missing contact is due to the time scale and not to
    // their places.
    engine->SetTimeScale(0.0f);
    Frame();
    EXPECT_TRUE(Only(log(), "a contact").empty());
    engine->SetTimeScale(1.0f);
    // The first frame with time running reports the contact, and the second finds the pair still
    // touching and adds nothing.
    Frame();
    Frame();
    EXPECT_EQ(Only(log(), "a contact").size(), 1u);
    // A frame has to run while the two are apart. If B were moved away and back between two
    // frames, no separation would be seen and no second contact would begin.
    engine->FindByPath("B")->SetPosition({3, 0, 0});
    Frame();
    engine->FindByPath("B")->SetPosition({0.5f, 0, 0});
    Frame();
    EXPECT_EQ(Only(log(), "a contact").size(), 2u);
}

TEST_F(EngineTest, DelayedCallsStandStillAtTimeScaleZeroAndDieWithTheirScene) {
    LoadScene(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}]}])");
    // Points into the loaded scene, so it may be used only until the reload of Main further down.
    auto* p = engine->FindByPath("P")->GetComponent<testing_engine::Probe>();
    // The longer delay is asked for first, so the order of the calls cannot explain why Ping runs
    // before Again.
    engine->Invoke(*p, "Again", 0.1f);
    engine->Invoke(*p, "Ping", 0.02f);
    engine->SetTimeScale(0.0f);
    // At normal scale ten frames would be about 0.167 s, past both delays, so a clock that ignored
    // the scale would show here.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(Only(log(), "p ping").empty());
    engine->SetTimeScale(1.0f);
    // Four frames make about 0.067 s: past Ping's 0.02 and short of Again's 0.1.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_THAT(Only(log(), "p ping"), ElementsAre("p ping"));
    EXPECT_TRUE(Only(log(), "p again").empty());
    // Seven running frames make about 0.117 s. Stopping at six would land on 0.1 itself, where
    // rounding could decide the result.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_THAT(Only(log(), "p again"), ElementsAre("p again"));

    engine->Invoke(*p, "Ping", 0.01f);
    engine->LoadScene("Main");
    Frame(); // the load takes effect at the end of this frame, before the call is due
    log().clear();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Only(log(), "p ping").empty()) << ::testing::PrintToString(log());
}

TEST_F(EngineTest, ADelayedCallCancelledByAnotherDueInTheSameFrameDoesNotRun) {
    LoadScene(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}]}])");
    auto* p = engine->FindByPath("P")->GetComponent<testing_engine::Probe>();
    // All three delays fall within the one frame of about 0.0167 s. StopAgain and Again are due at
    // the same moment and run in the order they were asked for, so StopAgain gets to cancel a call
    // that is already due.
    engine->Invoke(*p, "StopAgain", 0.01f);
    engine->Invoke(*p, "Again", 0.01f);
    engine->Invoke(*p, "Ping", 0.012f);
    Frame();
    // Delayed calls run after the frame steps. Ping, due a little later, shows that the
    // cancellation leaves the other calls alone.
    EXPECT_THAT(Only(log(), "p "),
                ElementsAre("p create", "p start", "p frame", "p stop again", "p ping"));
    // Neither the calls that ran nor the cancelled one may stay behind as pending.
    EXPECT_FALSE(engine->IsInvoking(*p));
}

TEST_F(EngineTest, LevelTimeAndFrameTimeFollowTheTimeScaleAndTheFrameTimeCap) {
    LoadScene("[]");
    Frame();
    EXPECT_FLOAT_EQ(engine->levelTime(), 1.0f / 60.0f);
    engine->Frame(2.0); // a stall: capped at a third of a second
    EXPECT_FLOAT_EQ(engine->deltaTime(), 1.0f / 3.0f);
    engine->SetTimeScale(0.0f);
    // With the scale at zero the frame's time is exactly 0 and the level time keeps its value,
    // 1/60 + 1/3.
    engine->Frame(0.5);
    EXPECT_EQ(engine->deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine->levelTime(), 1.0f / 60.0f + 1.0f / 3.0f);
    engine->SetTimeScale(1.0f);
    // With the first frame these make sixty, so one second, plus the capped third. A tolerance of
    // 1e-9 is finer than the steps of a float near 1.33, about 1.2e-7, so the exact time has to be
    // summed in double.
    for (int i = 0; i < 59; ++i)
        Frame();
    EXPECT_NEAR(engine->levelTimeExact(), 1.0 + 1.0 / 3.0, 1e-9);
}

TEST_F(EngineTest, FindWithTagTakesTheFirstActiveObjectInCreationOrder) {
    // Off is inactive itself, while Kid is active but sits under an inactive parent; both come
    // before On and must be passed over.
    LoadScene(R"([
        {"name": "Off", "tag": "Player", "active": false},
        {"name": "Parent", "active": false, "children": [{"name": "Kid", "tag": "Player"}]},
        {"name": "On", "tag": "Player"},
        {"name": "Later", "tag": "Player"}
    ])");
    EXPECT_EQ(engine->FindWithTag("Player")->name(), "On");
    EXPECT_FALSE(engine->FindWithTag("Nobody"));
}

TEST_F(EngineTest, TemplateInstancesKeepTheirOwnIdsAndTakeOverrides) {
    Write("templates/Entry.json", R"({"id": "root", "name": "Entry", "components": [
        {"type": "Probe", "label": "entry", "watched": "#label"}],
        "children": [{"id": "label", "name": "Label", "position": [0, -1],
                      "components": [{"type": "Text", "text": "?"}]}]})");
    // The keys of "set" name a component, with the path of a child in front where it is not on the
    // root: "Label/Text" is the Text on the child Label, "Probe" the one on the root. The name and
    // position given here replace the root's own.
    LoadScene(R"([
        {"id": "label", "name": "Outer"},
        {"instance": "@Entry", "id": "pig", "name": "Pig", "position": [2, 3],
         "set": {"Label/Text": {"text": "Pig"}, "Probe": {"label": "pig"}}},
        {"name": "Ref", "components": [{"type": "Probe", "label": "r", "watched": "#pig"}]}
    ])");
    auto* pig = engine->FindByPath("Pig")->GetComponent<testing_engine::Probe>();
    EXPECT_EQ(pig->label, "pig");
    // The template's "#label" is its own child, not the scene's object of that id.
    EXPECT_EQ(pig->watched->path(), "Pig/Label");
    EXPECT_EQ(engine->FindByPath("Pig/Label")->GetComponent<platform::Text>()->text, "Pig");
    // This is the place in the scene, not relative to the parent: the instance's (2, 3) plus the
    // child's (0, -1) gives (2, 2).
    const auto world = engine->FindByPath("Pig/Label")->position();
    EXPECT_FLOAT_EQ(world.x, 2.0f);
    EXPECT_FLOAT_EQ(world.y, 2.0f);
    // The id given to the instance leads the scene to the root of the copy.
    EXPECT_EQ(engine->FindByPath("Ref")->GetComponent<testing_engine::Probe>()->watched->name(),
              "Pig");
}

TEST_F(EngineTest, AnInstanceNamesObjectsOfItsCopyForTheScene) {
    Write("templates/Entry.json", R"({"id": "root", "name": "Entry", "components": [
        {"type": "Probe", "label": "entry", "watched": "#label"}],
        "children": [{"id": "label", "name": "Label", "children": [{"name": "Deep"}]}]})");
    // "ids" maps a path inside the copy, without the root's name, to an id for the scene. Two
    // copies of one template need different ids, as an id may occur once in a scene.
    LoadScene(R"([
        {"instance": "@Entry", "id": "pig", "name": "Pig", "ids": {"Label": "pigLabel", "Label/Deep": "pigDeep"}},
        {"instance": "@Entry", "id": "cow", "name": "Cow", "ids": {"Label": "cowLabel"}},
        {"name": "Ref", "components": [{"type": "Probe", "label": "r", "watched": "#cowLabel"}]},
        {"name": "Ref2", "components": [{"type": "Probe", "label": "r2", "watched": "#pigDeep"}]}
    ])");
    EXPECT_EQ(engine->FindByPath("Ref")->GetComponent<testing_engine::Probe>()->watched->path(),
              "Cow/Label");
    EXPECT_EQ(engine->FindByPath("Ref2")->GetComponent<testing_engine::Probe>()->watched->path(),
              "Pig/Label/Deep");
    // Inside each copy, the template's own "#label" still names that copy's child.
    EXPECT_EQ(engine->FindByPath("Pig")->GetComponent<testing_engine::Probe>()->watched->path(),
              "Pig/Label");

    // In each row the message is a part of the first error. The last row shows that an id handed
    // out through "ids" also clashes with one of the scene's own objects.
    const struct {
        const char* objects;
        const char* message;
    } bad[] = {
        {R"([{"name": "X", "ids": {"A": "a"}}])", "X: ids: only a template instance takes"},
        {R"([{"instance": "@Entry", "ids": {"Nope": "a"}}])",
         "ids.Nope: the template has no such child"},
        {R"([{"instance": "@Entry", "ids": {"Label": 3}}])",
         "ids.Label: expected a non-empty string"},
        {R"([{"instance": "@Entry", "ids": ["Label"]}])", "ids: expected {"},
        {R"([{"id": "a", "name": "A"}, {"instance": "@Entry", "ids": {"Label": "a"}}])",
         "duplicate id \"a\""},
    };
    // The same file is written anew for each row. Write also clears the asset library, so the load
    // sees the new text.
    for (const auto& b : bad) {
        Write("scenes/Bad.json", std::string("{\"objects\": ") + b.objects + "}");
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", &errors)) << b.objects;
        // Leaves the test when there is no error, since errors[0] below must not be read from an
        // empty list.
        ASSERT_FALSE(errors.empty()) << b.objects;
        EXPECT_THAT(errors[0].message, ::testing::HasSubstr(b.message)) << b.objects;
    }
}

TEST_F(EngineTest, SceneLoadsByBuildIndexAndTheLastRequestOfAFrameWins) {
    // Loading Other first puts its file in place and leaves Main as the current scene. The indexes
    // follow the fixture's build.json: Main is 0 and Other is 1.
    LoadScene("[]", "Other");
    LoadScene(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}]}])");
    EXPECT_EQ(engine->sceneBuildIndex(), 0);
    engine->SetTimeScale(0.5f);
    // Both requests wait for the end of the frame, and the later one replaces the earlier.
    engine->LoadScene(0);
    engine->LoadScene("Other");
    Frame();
    EXPECT_EQ(engine->sceneName(), "Other");
    EXPECT_EQ(engine->sceneBuildIndex(), 1);
    // The frame had time to count, but the new scene comes in at its end and starts from zero.
    EXPECT_FLOAT_EQ(engine->levelTime(), 0.0f);
    EXPECT_EQ(engine->timeScale(), 0.5f); // process-wide: the load leaves it alone

    // A load made at once (a script's `load`) is the newest request: an older one waiting
    // for the end of the frame no longer applies.
    engine->LoadScene("Other");
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Frame();
    EXPECT_EQ(engine->sceneName(), "Main");
}

// ---- Loading errors ----------------------------------------------------------------------

struct BadFile {
    // Names the row; the suite's name function below turns it into the end of the test's name.
    const char* what;
    const char* objects; // the scene's objects array
    const char* message; // a part of the error
};

// GoogleTest finds this overload through the namespace of BadFile, so the two have to stay in the
// same one. Without it the row would be printed as bytes.
void PrintTo(const BadFile& f, std::ostream* os) {
    *os << f.what;
}

class BadSceneTest : public EngineTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneTest, IsRejectedWithFileObjectAndFieldBeforeAnythingRuns) {
    LoadScene(R"([{"name": "Old", "components": [{"type": "Probe", "label": "old"}]}])");
    // Drops "old create", so that a line found later could only come from the rejected load.
    log().clear();
    Write("scenes/Bad.json", std::string("{\"objects\": ") + GetParam().objects + "}");
    std::vector<platform::LoadError> errors;
    EXPECT_FALSE(engine->LoadSceneNow("Bad", &errors));
    ASSERT_FALSE(errors.empty());
    // The two checks are separate because the file's path, which varies from run to run, stands in
    // front of the part given in the row.
    EXPECT_NE(errors[0].message.find("Bad.json"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find(GetParam().message), std::string::npos) << errors[0].message;
    // The old scene stays and nothing of the bad one ran.
    EXPECT_EQ(engine->sceneName(), "Main");
    EXPECT_TRUE(log().empty());
}

// The number rows go past a limit: 4294967296 is 2^32, above the 32-bit maximum of 2147483647, and
// 1e39 and 1e300 are valid doubles above the largest float, about 3.4e38. The name "frames" is
// known, but Probe registers it as state and not as a field, so a scene file may not set it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneTest,
    ::testing::Values(
        BadFile{"unknown type", R"([{"name": "X", "components": [{"type": "Nope"}]}])",
                "X: Nope: unknown component type"},
        BadFile{"unknown field",
                R"([{"name": "X", "components": [{"type": "Probe", "labl": "a"}]}])",
                "X: Probe.labl: unknown field"},
        BadFile{"private field",
                R"([{"name": "X", "components": [{"type": "Probe", "frames": 3}]}])",
                "Probe.frames: is private state"},
        BadFile{"wrong type",
                R"([{"name": "X", "components": [{"type": "Probe", "spawnOnFrame": "one"}]}])",
                "Probe.spawnOnFrame: expected a whole number"},
        BadFile{"fraction for int",
                R"([{"name": "X", "components": [{"type": "Probe", "spawnOnFrame": 1.5}]}])",
                "expected a whole number"},
        BadFile{"int overflow",
                R"([{"name": "X", "components": [{"type": "Probe", "spawnOnFrame": 4294967296}]}])",
                "32-bit range"},
        BadFile{"dangling id",
                R"([{"name": "X", "components": [{"type": "Probe", "watched": "#ghost"}]}])",
                "Probe.watched: no object with id \"ghost\""},
        BadFile{"dangling template",
                R"([{"name": "X", "components": [{"type": "Probe", "spawn": "@Ghost"}]}])",
                "no template \"@Ghost\""},
        BadFile{"missing sprite",
                R"([{"name": "X", "components": [{"type": "Image", "sprite": "nosuch"}]}])",
                "Image.sprite: no sprite named \"nosuch\""},
        BadFile{"missing sound",
                R"([{"name": "X", "components": [{"type": "AudioSource", "clip": "nosuch"}]}])",
                "no sound named"},
        BadFile{"duplicate id", R"([{"id": "a", "name": "X"}, {"id": "a", "name": "Y"}])",
                "duplicate id \"a\""},
        BadFile{
            "unknown operation",
            R"([{"id": "b", "name": "B", "components": [{"type": "Button", "onClick": [{"target": "#b", "call": "Probe.Nope"}]}]}])",
            "Probe has no operation \"Nope\""},
        BadFile{
            "target lacks component",
            R"([{"id": "b", "name": "B", "components": [{"type": "Button", "onClick": [{"target": "#b", "call": "Probe.Ping"}]}]}])",
            "\"#b\" has no Probe"},
        BadFile{"unknown object key", R"([{"name": "X", "colour": 3}])", "X: colour: unknown key"},
        BadFile{
            "bad path traversal",
            R"([{"name": "X", "components": [{"type": "Image", "sprite": "../../etc/passwd"}]}])",
            "no sprite named"},
        BadFile{"not a list", R"({"name": "X"})", "expected"},
        BadFile{
            "bad slider range",
            R"([{"name": "S", "components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]}])",
            "Slider.maxValue: must not be below minValue"},
        BadFile{"bad position", R"([{"name": "X", "position": [1]}])",
                "X: position: expected [x, y]"},
        BadFile{"position beyond floats", R"([{"name": "X", "position": [1e300, 0]}])",
                "X: position: expected [x, y]"},
        BadFile{"rect beyond floats", R"([{"name": "X", "rect": {"size": [1e39, 10]}}])",
                "X: rect.size: expected [x, y]"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // Test names take only letters, digits and underscores, so "unknown type" becomes
        // "unknown_type". Two rows that differ in punctuation alone would get the same name.
        std::string name;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        for (const char* c = info.param.what; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(EngineTest, BrokenJsonAndBrokenTemplatesAreReportedNotCrashedOn) {
    // Some of these are not JSON at all, while others parse and have the wrong shape, such as a
    // list or null at the top or a number in place of the children.
    const char* garbage[] = {"",
                             "{",
                             "[1,2]",
                             "{\"objects\": [",
                             "\xff\xfe",
                             "{\"objects\": [{\"children\": 5}]}",
                             "{\"objects\": [{\"components\": [{\"type\": 7}]}]}",
                             "null"};
    for (const char* text : garbage) {
        Write("scenes/Bad.json", text);
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", &errors)) << text;
        EXPECT_FALSE(errors.empty()) << text;
    }
    // Nesting far past anything a scene needs must not run the loader out of stack.
    const auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    // Deep, and still within the 4 MiB an asset file may hold.
    const int deep = 100000;
    // One level of the first text takes 29 characters, so 100000 levels make about 2.9 million
    // bytes, below 4 MiB; the file size is not what gets it rejected. It nests through children,
    // the second through lists inside a field's value.
    const std::string nested[] = {
        "{\"objects\": [" + repeat("{\"name\": \"a\", \"children\": [", deep) + repeat("]}", deep) +
            "]}",
        "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Text\", \"text\": " +
            repeat("[", deep) + repeat("]", deep) + "}]}]}",
    };
    for (const std::string& text : nested) {
        Write("scenes/Bad.json", text);
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", &errors));
        ASSERT_FALSE(errors.empty());
        // The message must be about depth. An error about the type of the Text field would mean
        // that the nested value had been read first.
        EXPECT_THAT(errors[0].message, ::testing::HasSubstr("Bad.json: nests deeper than"));
    }

    // A template that contains itself, at once or through another, is named with the
    // object and field that close the loop.
    Write("templates/Loop.json", R"({"name": "Loop", "children": [{"instance": "@Loop"}]})");
    Write("templates/Ping.json", R"({"name": "Ping", "children": [{"instance": "@Pong"}]})");
    Write("templates/Pong.json", R"({"name": "Pong", "children": [{"instance": "@Ping"}]})");
    // Loop closes the loop in its own child. Starting from Ping, the loader goes on to Pong, whose
    // child asks for @Ping again, so the error names Pong as the place and @Ping as the template.
    for (const char* name : {"Loop", "Ping"}) {
        Write("scenes/Bad.json", std::string(R"({"objects": [{"instance": "@)") + name + R"("}]})");
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(engine->LoadSceneNow("Bad", &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors[0].message,
                    ::testing::MatchesRegex(".*\\.json: (Loop|Pong)/<object>: instance: "
                                            "\"@(Loop|Ping)\" contains an instance of itself"));
    }
}

TEST_F(EngineTest, ATemplateWithoutANameIsNamedAfterItsFile) {
    Write("templates/Dust.json", R"({"components": [{"type": "Probe", "label": "dust"}]})");
    // Covers both ways to make a copy: the first Dust is an instance in the scene, the second is
    // spawned by S in its first step.
    LoadScene(R"([{"instance": "@Dust"},
        {"name": "S", "components": [{"type": "Probe", "label": "s", "spawn": "@Dust", "spawnOnFrame": 1}]}])");
    Frame();
    std::vector<std::string> names;
    for (const auto& object : engine->objects())
        names.push_back(object->name());
    // The objects are listed in creation order, so the spawned Dust comes last.
    EXPECT_THAT(names, ElementsAre("Dust", "S", "Dust"));
}

TEST_F(EngineTest, OperationArgumentsBeyondTheirTypeSaturate) {
    LoadScene(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}]}])");
    auto* p = engine->FindByPath("P")->GetComponent<testing_engine::Probe>();
    // Goes through the registered operation and not the method, because the conversion of the
    // argument is what is tested. The lookup result is used unchecked, so the name must be one
    // that Probe registers.
    const auto call = [&](const char* op, const platform::OpArg& arg) {
        p->type().FindOp(op)->call(*p, arg);
    };
    using platform::OpArg;
    // Values out of range stop at the nearest limit, also when the number comes as text: "1e999"
    // is too large even for a double. Text that reads as not a number gives 0, and -7.9 loses its
    // fraction towards zero to give -7.
    call("Count", OpArg::Number(1e300));
    call("Count", OpArg::Number(-1e300));
    call("Count", OpArg::String("1e999"));
    call("Count", OpArg::String("nan"));
    call("Count", OpArg::Number(-7.9));
    // A number handed to a text operation reads as it was written.
    call("Say", OpArg::Number(2));
    call("Say", OpArg::Number(0.25));
    call("Say", OpArg::Number(-1e21));
    // Words as a script writes them after `call`.
    call("Flag", OpArg::String("true"));
    call("Flag", OpArg::String("false"));
    call("Flag", OpArg::Number(1));
    // The float operation follows the same rules: not a number gives 0, and 1e300 stops at the
    // largest float.
    call("Scale", OpArg::String("nan"));
    call("Scale", OpArg::Number(1e300));
    // There is no "p start" because no Frame runs in this test. The last entry is built with
    // std::to_string, just as Probe builds its line, so the long number need not be written out.
    EXPECT_THAT(Only(log(), "p "),
                ElementsAre("p create", "p count 2147483647", "p count -2147483648",
                            "p count 2147483647", "p count 0", "p count -7", "p say 2",
                            "p say 0.25", "p say -1e+21", "p flag on", "p flag off", "p flag on",
                            "p scale 0.000000", "p scale " + std::to_string(FLT_MAX)));
}

TEST_F(EngineTest, ATemplateMayNameItselfInAFieldAndSpawnItself) {
    Write("templates/Self.json", R"({"name": "Self", "components": [
        {"type": "Probe", "label": "self", "spawn": "@Self", "spawnOnFrame": 1}]})");
    LoadScene(
        R"([{"name": "S", "components": [{"type": "Probe", "label": "s", "spawn": "@Self", "spawnOnFrame": 1}]}])");
    // The first frame spawns one Self, which takes its own first step in the next frame and spawns
    // another, and so on: S and three copies make four objects.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(engine->objects().size(), 4u);

    // Naming a template that contains oneself is no loop either.
    Write("templates/Coin.json", R"({"name": "Coin", "components": [
        {"type": "Probe", "label": "coin", "spawn": "@Burst"}]})");
    // Burst holds Coin as an instance, but Coin names Burst in a field only. A field is a
    // reference for later use and puts no copy inside the template, so the chain ends there.
    Write("templates/Burst.json", R"({"name": "Burst", "children": [{"instance": "@Coin"}]})");
    Write("scenes/Pair.json", R"({"objects": [{"instance": "@Coin"}]})");
    std::vector<platform::LoadError> errors;
    EXPECT_TRUE(engine->LoadSceneNow("Pair", &errors)) << (errors.empty() ? "" : errors[0].message);
}

namespace {
// Keeps warnings and log lines apart, so a test can tell through which of the two calls a text
// came.
struct RecordedWarnings : platform::WarningSink {
    std::vector<std::string> warnings;
    std::vector<std::string> logLines;
    void Warn(const std::string& message) override { warnings.push_back(message); }
    void Log(const std::string& line) override { logLines.push_back(line); }
};
} // namespace

// The host sees every warning through one sink: the engine's own, a deferred scene load
// that fails, the store's, and the debug log when no log sink is set.
TEST_F(EngineTest, WarningsAndTheLogReachTheHostsSink) {
    // Shared, so the test can go on reading the lists after handing the sink to the engine.
    auto sink = std::make_shared<RecordedWarnings>();
    engine->SetWarnings(sink);
    LoadScene(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}]}])");
    auto* p = engine->FindByPath("P")->GetComponent<testing_engine::Probe>();
    // The warning comes from Invoke itself: the single frame below covers about 0.017 s of the 0.1
    // s delay, so the call never falls due.
    engine->Invoke(*p, "Nope", 0.1f);
    engine->LoadScene("Missing");
    Frame();
    // The fixture installs a log sink that drops its lines; an empty one takes it away, so the
    // line goes to the warning sink's Log.
    engine->SetLogSink({});
    engine->Log("hello");
    auto files = std::make_unique<platform::MemoryStoreFiles>();
    // The damaged text has to be in place before the files are moved into the store.
    files->files["settings.json"] = "{ damaged";
    engine->store().Open(std::move(files));
    // Guards the three reads by index below. At least three are asked for, so further warnings
    // from the store would not fail the test.
    ASSERT_GE(sink->warnings.size(), 3u);
    EXPECT_EQ(sink->warnings[0], "Probe has no operation Nope to call later");
    EXPECT_EQ(sink->warnings[1], "scenes/Missing.json: no such scene in any asset folder");
    EXPECT_THAT(sink->warnings[2], HasSubstr("settings.json"));
    EXPECT_THAT(sink->logLines, ElementsAre("hello"));

    // An address with no opener is only recorded; one whose opener fails is a warning.
    struct Refusing : platform::AddressOpener {
        // Reports failure by its return value and gives the reason through error, which the engine
        // puts at the end of its warning.
        bool Open(const std::string&, std::string& error) override {
            error = "no browser";
            return false;
        }
    };
    // Starts from an empty list, so the two checks below see the warnings from opening addresses
    // and nothing older.
    sink->warnings.clear();
    engine->OpenUrl("https://example.org/");
    EXPECT_TRUE(sink->warnings.empty());
    engine->SetAddressOpener(std::make_shared<Refusing>());
    engine->OpenUrl("https://example.org/");
    EXPECT_THAT(sink->warnings, ElementsAre("cannot open https://example.org/: no browser"));
}
