#include "frontend/balance/Bot.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace balance {

namespace {

// What the screen shows of the playfield: five lanes half a unit apart around the
// middle, a swipe moving the character one lane in about a tenth of a second.
constexpr float kLaneStep = 0.5f;
constexpr int kOuterLane = 2;
constexpr double kMoveTime = 0.12;
// From the start of a swipe: when the character begins to overlap the next lane, and when
// it no longer overlaps the one it leaves.
constexpr double kEnter = 0.05;
constexpr double kLeave = 0.1;
// Half the width in which a hazard and the character overlap, in scene units.
constexpr float kReach = 0.45f;
constexpr float kSwipePixels = 40.0f;
// How far in front of its position a hazard's sprite reaches: it is on screen once that
// edge is.
constexpr float kFrontEdge = 0.3f;
const platform::Vec2 kSwipeStart{640.0f, 360.0f};

int LaneOf(float y) {
    const int lane = static_cast<int>(std::lround(y / kLaneStep));
    return std::clamp(lane, -kOuterLane, kOuterLane);
}

bool Overlaps(double a0, double a1, double b0, double b1) {
    return a0 < b1 && b0 < a1;
}

} // namespace

BotSkill BotSkill::FromLevel(double skill) {
    BotSkill s;
    skill = std::clamp(skill, 0.0, 1.0);
    s.plays = skill > 0.0;
    // A beginner reacts in about half a second, looks a little ahead and slips often;
    // a very good player reacts in a tenth of a second and reads the next waves.
    s.reaction = 0.55 - 0.45 * skill;
    s.lookahead = 0.35 + 1.15 * skill;
    s.errorRate = 0.25 * (1.0 - skill) * (1.0 - skill) + 0.002;
    return s;
}

static_assert(Bot::kLanes == 2 * kOuterLane + 1);

int Bot::LaneAt(float y) {
    return LaneOf(y) + kOuterLane;
}

Bot::Bot(BotSkill skill, std::uint64_t seed) : skill_(skill), random_(seed) {}

Bot::Sight& Bot::NextSight() {
    if (seen_ == memory_.size()) {
        // Full: make room at the end, the oldest first.
        std::rotate(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(first_),
                    memory_.end());
        first_ = 0;
        memory_.emplace_back();
    }
    Sight& sight = memory_[(first_ + seen_) % memory_.size()];
    ++seen_;
    sight.things.clear();
    return sight;
}

void Bot::Notice(const platform::Engine& engine) {
    // Objects join the end of the engine's list and leave it in order, with ids never
    // used again: the count and the newest id tell whether anything came or went.
    const auto& objects = engine.objects();
    const std::uint64_t newest = objects.empty() ? 0 : objects.back()->id();
    if (objects.size() == noticedCount_ && newest == noticedNewest_) return;
    noticedCount_ = objects.size();
    noticedNewest_ = newest;
    noticed_.clear();
    // Most objects (the UI, the ground, effects) bear none of the tags it looks for.
    for (const auto& object : objects) {
        const std::string_view tag = object->tag();
        if (tag == "Player")
            noticed_.push_back({object.get(), Kind::Player});
        else if (tag == "Enemy")
            noticed_.push_back({object.get(), Kind::Hazard});
        else if (tag.substr(0, 4) == "Coin")
            noticed_.push_back({object.get(), Kind::Coin});
    }
}

void Bot::Look(platform::Engine& engine) {
    Notice(engine);
    Sight& sight = NextSight();
    sight.time = clock_;
    sight.playerY = std::numeric_limits<float>::quiet_NaN();
    // What the screen shows: the main camera's view of the canvas, as the last frame drew
    // it. A hazard is seen from the moment its front edge comes into it.
    const platform::CameraView view = platform::MainCameraView(engine);
    const float rightEdge =
        view.centre.x + platform::kCanvasWidth * 0.5f / view.pixelsPerUnit() + kFrontEdge;
    for (const Noticed& n : noticed_) {
        if (!n.object->activeInHierarchy()) continue;
        const platform::Vec3 p = n.object->position();
        if (n.kind == Kind::Player)
            sight.playerY = p.y;
        else if (p.x <= rightEdge)
            sight.things.push_back({n.object->id(), p.x, p.y, n.kind == Kind::Hazard});
    }
    while (seen_ > 2 && Memory(1).time < clock_ - skill_.reaction - 0.5) {
        first_ = (first_ + 1) % memory_.size();
        --seen_;
    }
}

void Bot::BeforeFrame(platform::Engine& engine, double dt) {
    clock_ += dt * engine.timeScale();
    Look(engine);
    if (pendingEnd_ != 0) {
        engine.SetTouches({{platform::TouchPhase::Ended,
                            {kSwipeStart.x, kSwipeStart.y + kSwipePixels * pendingEnd_}}});
        pendingEnd_ = 0;
        settle_ = 2; // the character starts to move in the frame after the swipe ends
        return;
    }
    if (!skill_.plays) return;
    if (skill_.powers && Revive(engine)) return;
    if (engine.timeScale() <= 0.0f) return;
    const Sight& latest = Memory(seen_ - 1);
    if (std::isnan(latest.playerY)) return;

    // What it acts on is what it saw a reaction time ago: the last sight at least that old
    // (the sights are in time order). It plans and counts its swipes from the lane its
    // character stands in: planned from one lane and counted from another, a plan of two
    // lanes would end a lane short or long.
    const double old = clock_ - skill_.reaction;
    std::size_t low = 0, high = seen_; // how many sights are that old
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (Memory(mid).time > old)
            high = mid;
        else
            low = mid + 1;
    }
    const Sight& seen = Memory(low > 0 ? low - 1 : 0);
    const Sight* before = low > 1 ? &Memory(low - 2) : nullptr;
    const int lane = LaneOf(latest.playerY);
    // The shield, against a hit a third of a second or less away that no lane avoids (a
    // hit `from` seconds away costs a plan 1000 / (1 + from)), on the way or standing.
    if (skill_.powers && !std::isnan(seen.playerY)) {
        platform::GameObject* shield = engine.FindByPath("ShieldButton");
        if (shield != nullptr && shield->activeInHierarchy()) {
            Decide(lane, seen, before);
            if (bestCost_ >= 1000.0 / 1.34) {
                engine.QueueClick(shield->ref());
                ++shields_;
                return;
            }
        }
    }
    // A swipe moves the character from where it is: one made on the way between lanes
    // would stop it between them, so the next one waits for it to get there.
    if (settle_ > 0) --settle_;
    if (settle_ > 0 || std::fabs(latest.playerY - lane * kLaneStep) >= 0.02f) return;
    if (clock_ < hesitateUntil_) return;
    // Deciding at every arrival keeps the decisions in step with the swipes at every
    // reaction time: a decision every few frames beat against the swipe's frames.
    const int target = Decide(lane, seen, before);
    if (target == lane) return;
    int dir = target > lane ? 1 : -1;
    if (random_.Range(0.0f, 1.0f) < static_cast<float>(skill_.errorRate)) {
        // A slip: the swipe goes the wrong way, or the player hesitates for a reaction time.
        if (random_.Range(0, 2) == 0) {
            hesitateUntil_ = clock_ + skill_.reaction;
            return;
        }
        dir = -dir;
        if (lane + dir > kOuterLane || lane + dir < -kOuterLane) return;
    }
    engine.SetTouches({{platform::TouchPhase::Began, kSwipeStart}});
    pendingEnd_ = dir;
    ++swipes_;
}

namespace {

bool Shown(const platform::GameObject* o) {
    return o != nullptr && o->activeInHierarchy();
}

// The full hearts the screen shows.
int FullHearts(const platform::Engine& engine) {
    int full = 0;
    for (int i = 1; i <= 5; ++i) {
        const platform::GameObject* heart = engine.FindByPath("Heart" + std::to_string(i));
        if (!Shown(heart)) continue;
        const auto* image = heart->GetComponent<platform::Image>();
        if (image != nullptr && image->enabled() && image->sprite.name == "heart_full") ++full;
    }
    return full;
}

} // namespace

bool Bot::Revive(platform::Engine& engine) {
    switch (revive_) {
    case ReviveStep::Ready:
        // At its last heart it pauses for the revive's extra heart.
        if (engine.timeScale() > 0.0f && FullHearts(engine) == 1) {
            if (platform::GameObject* pause = engine.FindByPath("PauseButton"); Shown(pause)) {
                engine.QueueClick(pause->ref());
                revive_ = ReviveStep::Paused;
                waited_ = 0;
                return true;
            }
        }
        break;
    case ReviveStep::Paused: {
        // The offer shows once the rewarded ad has loaded; without it, back to the run.
        platform::GameObject* offer = engine.FindByPath("PauseScreen/Revive");
        if (Shown(offer) && ++waited_ > 3) {
            engine.QueueClick(offer->ref());
            revive_ = ReviveStep::Watching;
            waited_ = 0;
            ++revives_;
            return true;
        }
        if (!Shown(offer) || waited_ > 3) {
            if (platform::GameObject* play = engine.FindByPath("PauseScreen/Play"); Shown(play))
                engine.QueueClick(play->ref());
            revive_ = ReviveStep::Done;
            return true;
        }
        return true;
    }
    case ReviveStep::Watching:
        // The ad plays with the game paused; its reward resumes the run. An ad that never
        // comes (not loaded after all) is given up after ten seconds.
        if (engine.timeScale() <= 0.0f) {
            if (++waited_ < 600) return true;
            if (platform::GameObject* play = engine.FindByPath("PauseScreen/Play"); Shown(play))
                engine.QueueClick(play->ref());
        }
        revive_ = ReviveStep::Done;
        break;
    case ReviveStep::Done:
        break;
    }
    return false;
}

int Bot::Decide(int current, const Sight& now, const Sight* before) {
    const double late = clock_ - now.time; // the sight is this old
    // Hazards all move at the level's speed: take it from what moved between two looks.
    double speed = 0.0;
    int matched = 0;
    if (before != nullptr && now.time > before->time)
        for (const Seen& a : now.things) {
            if (!a.hazard) continue;
            for (const Seen& b : before->things)
                if (b.id == a.id && b.x > a.x) {
                    speed += (b.x - a.x) / (now.time - before->time);
                    ++matched;
                    break;
                }
        }
    speed = matched > 0 ? speed / matched : 2.5;
    speed = std::max(speed, 0.5);
    constexpr float kPlayerX = -1.5f;

    auto& danger = danger_;
    auto& coins = coins_;
    for (int lane = 0; lane < kLanes; ++lane) {
        danger[lane].clear();
        coins[lane].clear();
    }
    for (const Seen& s : now.things) {
        const double t0 = (s.x - kPlayerX - kReach) / speed - late;
        const double t1 = (s.x - kPlayerX + kReach) / speed - late;
        if (t1 < 0.0 || t0 > skill_.lookahead) continue;
        const int lane = LaneOf(s.y) + kOuterLane;
        if (s.hazard)
            danger[lane].push_back({t0, t1});
        else
            coins[lane].push_back(t0);
    }
    // What a hit on the way costs: as much as one in the lane it aims for at the same
    // moment. A flat price would let a hazard still a second off in the lane it stands
    // in (a hit it has time to dodge later) outweigh one it is sure to take by crossing
    // now, and a player who sees further ahead would cross into hazards more often.
    auto hit = [&](int lane, double from, double to) {
        double cost = 0.0;
        for (const Span& d : danger[lane + kOuterLane])
            if (Overlaps(from, to, d.from, d.to))
                cost = std::max(cost, 1000.0 / (1.0 + std::max(from, d.from)));
        return cost;
    };

    int best = current;
    double bestCost = std::numeric_limits<double>::infinity();
    for (int target = -kOuterLane; target <= kOuterLane; ++target) {
        const int steps = std::abs(target - current);
        const int dir = target > current ? 1 : -1;
        double cost = steps * 0.6 + std::abs(target) * 0.05;
        // The lanes on the way are crossed one after another: the character overlaps a
        // lane from a little after it starts towards it until a little after it leaves it.
        if (steps > 0) cost += hit(current, 0.0, kLeave);
        for (int k = 1; k < steps; ++k)
            cost += hit(current + dir * k, (k - 1) * kMoveTime + kEnter, k * kMoveTime + kLeave);
        const double arrive = steps > 0 ? (steps - 1) * kMoveTime + kEnter : 0.0;
        for (const Span& d : danger[target + kOuterLane])
            if (d.to > arrive) cost += 1000.0 / (1.0 + std::max(0.0, d.from));
        for (double t : coins[target + kOuterLane])
            if (t > arrive) cost -= 1.0;
        if (cost < bestCost) {
            bestCost = cost;
            best = target;
        }
    }
    bestCost_ = bestCost;
    return best;
}

} // namespace balance
