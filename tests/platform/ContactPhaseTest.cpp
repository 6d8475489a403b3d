#include "EngineFixture.h"

#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/ContactPhase.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

using ::testing::ElementsAre;
using testing_engine::EngineTest;

namespace {

using IdPair = std::pair<std::uint64_t, std::uint64_t>;

// What the contact phase must find, the slow and obvious way: every pair of colliders of
// every pair of live objects, tested directly.
class Reference {
  public:
    std::vector<IdPair> Step(const platform::Engine& engine) {
        std::set<IdPair> now;
        const auto& objects = engine.objects();
        for (std::size_t i = 0; i < objects.size(); ++i)
            for (std::size_t j = i + 1; j < objects.size(); ++j)
                if (Touch(*objects[i], *objects[j]))
                    now.insert(std::minmax(objects[i]->id(), objects[j]->id()));
        std::vector<IdPair> begins;
        for (const IdPair& p : now)
            if (last_.count(p) == 0) begins.push_back(p);
        last_ = std::move(now);
        return begins;
    }

  private:
    struct Shape {
        bool circle;
        float cx, cy, hx, hy, r;
    };
    static std::vector<Shape> Shapes(const platform::GameObject& o) {
        std::vector<Shape> out;
        if (!o.activeInHierarchy()) return out;
        const platform::Vec3 p = o.position();
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (const auto* box = dynamic_cast<const platform::BoxCollider*>(c.get()))
                out.push_back({false, p.x + box->offset.x, p.y + box->offset.y, box->size.x * 0.5f,
                               box->size.y * 0.5f, 0});
            else if (const auto* circle = dynamic_cast<const platform::CircleCollider*>(c.get()))
                out.push_back({true, p.x + circle->offset.x, p.y + circle->offset.y, circle->radius,
                               circle->radius, circle->radius});
        }
        return out;
    }
    static bool Touch(const Shape& a, const Shape& b) {
        if (!(a.cx - a.hx < b.cx + b.hx && b.cx - b.hx < a.cx + a.hx && a.cy - a.hy < b.cy + b.hy &&
              b.cy - b.hy < a.cy + a.hy))
            return false;
        if (a.circle && b.circle) {
            const float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.r + b.r;
            return dx * dx + dy * dy < r * r;
        }
        if (a.circle || b.circle) {
            const Shape& c = a.circle ? a : b;
            const Shape& box = a.circle ? b : a;
            const float nx = std::clamp(c.cx, box.cx - box.hx, box.cx + box.hx);
            const float ny = std::clamp(c.cy, box.cy - box.hy, box.cy + box.hy);
            const float dx = c.cx - nx, dy = c.cy - ny;
            return dx * dx + dy * dy < c.r * c.r;
        }
        return true;
    }
    static bool Touch(const platform::GameObject& a, const platform::GameObject& b) {
        for (const Shape& x : Shapes(a))
            for (const Shape& y : Shapes(b))
                if (Touch(x, y)) return true;
        return false;
    }
    std::set<IdPair> last_;
};

std::vector<IdPair> Ids(const std::vector<platform::ContactPair>& pairs) {
    std::vector<IdPair> out;
    for (const auto& p : pairs)
        out.emplace_back(p.first->id(), p.second->id());
    return out;
}

// Positions on a coarse grid, so that crowds stand on exactly the same spot, bounds meet
// exactly and many objects overlap at once.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

float Grid(platform::Random& random, std::int32_t cells) {
    return 0.25f * static_cast<float>(random.Range(0, cells));
}

} // namespace

// Objects come and go, move, switch off and on, take second colliders and colliders of
// zero size; in every step the phase finds exactly the new pairs the direct test finds,
// in creation order. The engine's own phase stays out of it (time scale 0).
TEST_F(EngineTest, TheContactPhaseFindsTheNewPairsADirectTestFindsInCreationOrder) {
    LoadScene("[]");
    engine->SetTimeScale(0.0f);
    platform::ContactPhase phase;
    Reference reference;
    platform::Random random;
    random.Seed(11);
    std::vector<platform::GameObject*> live;
    const auto addCollider = [&](platform::GameObject& o) {
        if (random.Range(0, 3) == 0) {
            auto& c = engine->AddComponent<platform::CircleCollider>(o);
            c.radius = 0.1f * static_cast<float>(random.Range(0, 6));
            c.offset = {Grid(random, 3), 0};
            phase.Add(c);
        } else {
            auto& c = engine->AddComponent<platform::BoxCollider>(o);
            c.size = {0.25f * static_cast<float>(random.Range(0, 5)),
                      0.25f * static_cast<float>(random.Range(0, 5))};
            phase.Add(c);
        }
    };
    const auto spawn = [&](platform::GameObject* parent) {
        auto& o = engine->CreateObject("O", parent);
        o.SetPosition({Grid(random, 12), Grid(random, 6), 0});
        addCollider(o);
        if (random.Range(0, 5) == 0) addCollider(o);
        engine->Activate(o);
        live.push_back(&o);
    };
    std::size_t pairsSeen = 0;
    for (int step = 0; step < 400; ++step) {
        // A crowd now and then: many newcomers on one spot.
        const int newcomers = step % 50 == 0 ? 40 : random.Range(0, 4);
        for (int i = 0; i < newcomers; ++i)
            spawn(!live.empty() && random.Range(0, 6) == 0
                      ? live[static_cast<std::size_t>(
                            random.Range(0, static_cast<std::int32_t>(live.size())))]
                      : nullptr);
        for (platform::GameObject* o : live) {
            const std::int32_t what = random.Range(0, 40);
            if (what < 8) {
                o->SetPosition({o->position().x - 0.25f * static_cast<float>(random.Range(-2, 3)),
                                o->position().y, 0});
            } else if (what == 8) {
                o->SetActive(!o->activeSelf());
            } else if (what == 9) {
                auto& c = *o->components()[static_cast<std::size_t>(
                    random.Range(0, static_cast<std::int32_t>(o->components().size())))];
                c.SetEnabled(!c.enabled());
            } else if (what == 10) {
                addCollider(*o); // to an object older than the newest
            } else if (what == 11) {
                engine->Destroy(*o); // still takes this step's contacts
            }
        }
        const auto expected = reference.Step(*engine);
        const auto got = Ids(phase.Step());
        ASSERT_EQ(got, expected) << "step " << step;
        pairsSeen += got.size();
        phase.DropRemoved();
        engine->Frame(1.0 / 60.0);
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [&](platform::GameObject* o) {
                                      return std::none_of(
                                          engine->objects().begin(), engine->objects().end(),
                                          [o](const auto& p) { return p.get() == o; });
                                  }),
                   live.end());
    }
    EXPECT_GT(pairsSeen, 1000u);
}

// Everyone on one spot: every pair begins once, in (earlier, later) creation order, the
// earlier object first within a pair, however the crowd was created along x.
TEST_F(EngineTest, AFullyOverlappingCrowdBeginsEveryPairOnceInCreationOrder) {
    LoadScene(R"([
        {"name": "A", "tag": "a", "position": [0.2, 0], "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "A"}]},
        {"name": "B", "tag": "b", "position": [0.1, 0], "components": [{"type": "CircleCollider"}, {"type": "Probe", "label": "B"}]},
        {"name": "C", "tag": "c", "position": [0, 0], "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "C"}]},
        {"name": "D", "tag": "d", "position": [0, 0], "components": [{"type": "BoxCollider"}, {"type": "BoxCollider"}, {"type": "Probe", "label": "D"}]}
    ])");
    Frame();
    Frame();
    std::vector<std::string> contacts;
    for (const auto& l : log())
        if (l.find("contact") != std::string::npos) contacts.push_back(l);
    EXPECT_THAT(contacts, ElementsAre("A contact b", "B contact a", "A contact c", "C contact a",
                                      "A contact d", "D contact a", "B contact c", "C contact b",
                                      "B contact d", "D contact b", "C contact d", "D contact c"));
}

// In one frame a hazard is spawned onto the character while another object goes: the
// newcomer joins the sweep at the next contact phase and touches the character there,
// however the removal shuffled the list it joins.
TEST_F(EngineTest, AColliderSpawnedInTheFrameOfARemovalCollidesAtTheNextContactPhase) {
    Write("templates/Hazard.json", R"({"name": "Hazard", "tag": "Enemy",
        "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "hazard"}]})");
    LoadScene(R"([
        {"name": "Doomed", "tag": "Wall", "position": [-9, 0],
         "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "doomed", "removeOnFrame": 2}]},
        {"name": "Player", "tag": "Player", "components": [{"type": "BoxCollider"}, {"type": "Probe", "label": "player"}]},
        {"name": "Spawner", "components": [{"type": "Probe", "label": "spawner", "spawn": "@Hazard", "spawnOnFrame": 2}]},
        {"name": "Far", "tag": "Coin", "position": [9, 0], "components": [{"type": "BoxCollider"}]}
    ])");
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(engine->FindByPath("Doomed"), nullptr);
    EXPECT_THAT(Only(log(), "player contact"), ElementsAre("player contact Enemy"));
    EXPECT_THAT(Only(log(), "hazard contact"), ElementsAre("hazard contact Player"));
}
