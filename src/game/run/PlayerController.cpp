#include "game/run/PlayerController.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"
#include "platform/scene/Registry.h"
#include "game/progress/MoneyCounters.h"
#include "game/run/HeartRow.h"

namespace game {

namespace {
constexpr float kLaneX = -1.5f;
} // namespace

void PlayerController::Register(platform::Registry& registry) {
    registry.Add<PlayerController>("PlayerController")
        .field("positionY", &PlayerController::positionY)
        .field("speed", &PlayerController::speed)
        .field("maxHeight", &PlayerController::maxHeight)
        .field("minHeight", &PlayerController::minHeight)
        .field("health", &PlayerController::health)
        .field("numOfHearts", &PlayerController::numOfHearts)
        .field("hearts", &PlayerController::hearts)
        .field("fullHearts", &PlayerController::fullHearts)
        .field("emptyHearts", &PlayerController::emptyHearts)
        .field("camAnim", &PlayerController::camAnim)
        .field("mainCamera", &PlayerController::mainCamera)
        .field("effect", &PlayerController::effect)
        .state("audioSource", &PlayerController::audioSource)
        .field("hitSound", &PlayerController::hitSound)
        .field("moveSound", &PlayerController::moveSound)
        .field("coinSound", &PlayerController::coinSound)
        .state("targetPos", &PlayerController::targetPos)
        .state("startTouchPosition", &PlayerController::startTouchPosition)
        .state("endTouchPosition", &PlayerController::endTouchPosition);
}

void PlayerController::OnCreate() {
    mainCamera = engine().FindWithTag("MainCamera");
    platform::GameObject* camera = mainCamera.get();
    camAnim = camera != nullptr ? camera->GetRef<platform::Animator>()
                                : platform::Ref<platform::Animator>();
    audioSource = gameObject().GetRef<platform::AudioSource>();
}

void PlayerController::OnFrame() {
    // Death check. The removal only takes effect at the end of the frame, so the rest of
    // this step (movement, a swipe ending now, the now empty heart row) still runs.
    if (health <= 0) engine().Destroy(gameObject());

    MoveTowardTarget();

    const auto& touches = engine().touches();
    if (!touches.empty() && touches[0].phase == platform::TouchPhase::Began)
        startTouchPosition = touches[0].position;
    if (!touches.empty() && touches[0].phase == platform::TouchPhase::Ended) {
        endTouchPosition = touches[0].position;
        // Any difference in height counts as a swipe; the x of the swipe is ignored.
        if (endTouchPosition.y > startTouchPosition.y && gameObject().position().y < maxHeight)
            LaneMove(+1.0f);
        if (startTouchPosition.y > endTouchPosition.y && gameObject().position().y > minHeight)
            LaneMove(-1.0f);
    }

    DrawHeartRow(health, numOfHearts, hearts, fullHearts, emptyHearts);
}

void PlayerController::OnContact(std::string_view otherTag) {
    if (otherTag == "Enemy") {
        // The hazard's own contact step takes the hearts (or not, behind a shield).
        Play(hitSound);
        Trigger("shake2");
        return;
    }
    if (otherTag == "Ground") {
        Trigger("shake2");
        MoveTowardTarget();
        targetPos = {kLaneX, 0.0f};
        return;
    }
    if (const Currency* currency = FindCurrencyByCoinTag(otherTag)) {
        std::int32_t& counter = engine().LongLived<MoneyCounters>().*(currency->counter);
        counter = platform::SaturatingAdd(counter, 1);
        Play(coinSound);
    }
}

void PlayerController::MoveTowardTarget() {
    // A planar move: the depth coordinate is dropped on the way.
    const platform::Vec3 here = gameObject().position();
    const platform::Vec3 next = platform::MoveTowards(
        {here.x, here.y, 0.0f}, {targetPos.x, targetPos.y, 0.0f}, speed * engine().deltaTime());
    gameObject().SetPosition({next.x, next.y, 0.0f});
}

void PlayerController::LaneMove(float sign) {
    Play(moveSound);
    Trigger("shake");
    engine().Spawn(effect, gameObject().position());
    // Measured from where the character is now, not from the old target: a swipe made
    // mid-travel aims between lanes.
    const float y = gameObject().position().y;
    targetPos = {kLaneX, sign > 0.0f ? y + positionY : y - positionY};
}

void PlayerController::Play(const platform::AudioClip& clip) {
    if (platform::AudioSource* source = audioSource.get()) source->PlayOneShot(clip);
}

void PlayerController::Trigger(std::string_view name) {
    if (platform::Animator* animator = camAnim.get()) animator->SetTrigger(name);
}

} // namespace game
