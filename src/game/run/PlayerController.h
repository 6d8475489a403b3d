#pragma once

#include "platform/assets/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <string_view>

namespace platform {
class Registry;
}

namespace game {

// The player's character, the object tagged "Player": moves one lane per vertical swipe,
// keeps the hearts and draws their row, and reacts to hazards, "Ground" objects and
// coins. Its object is removed at the end of the frame whose frame step finds `health`
// at 0 or less; the other run components read that removal as the end of the run.
class PlayerController : public platform::Component {
  public:
    float positionY = 0.0f; // one lane step
    float speed = 0.0f;
    float maxHeight = 0.0f; // an upward swipe is obeyed only strictly below this height
    float minHeight = 0.0f; // a downward swipe only strictly above this one
    std::int32_t health = 0;
    std::int32_t numOfHearts = 0;
    platform::RefList<platform::Image> hearts;
    platform::Sprite fullHearts;
    platform::Sprite emptyHearts;
    platform::Ref<platform::Animator> camAnim;
    platform::ObjectRef mainCamera;
    platform::TemplateRef effect;
    platform::AudioClip hitSound;
    platform::AudioClip moveSound;
    platform::AudioClip coinSound;

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnContact(std::string_view otherTag) override;

  private:
    void MoveTowardTarget();
    void LaneMove(float sign);
    void Play(const platform::AudioClip& clip);
    void Trigger(std::string_view name);

    platform::Ref<platform::AudioSource> audioSource;
    // x stays at -1.5: once there, the character only travels vertically.
    platform::Vec2 targetPos{-1.5f, 0.0f};
    platform::Vec2 startTouchPosition;
    platform::Vec2 endTouchPosition;
};

} // namespace game
