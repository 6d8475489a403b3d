#pragma once

#include "game/progress/Carousel.h"
#include "platform/core/Handles.h"

namespace platform {
class Registry;
class SpriteRenderer;
} // namespace platform

namespace game {

// The character carousel. Only the character at the centre is drawn: a step turns off the
// renderer of the one leaving and turns on that of the one arriving.
class CharacterCarousel : public Carousel {
  public:
    // The ten items, in carousel order.
    platform::ObjectRef Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull;

    void NextCharacter();
    void PreviousCharacter();

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;
    platform::ObjectRef& Item(std::int32_t position) override;
    void BeforeMove(std::int32_t position, bool toCentre) override;

  private:
    platform::Ref<platform::SpriteRenderer>& Render(std::int32_t position);

    platform::Ref<platform::SpriteRenderer> SnailRender, TurtleRender, PigRender, TrunkRender,
        BlueBirdRender, GhostRender, RadishRender, SkullRender, BatRender, HellSkullRender;
};

} // namespace game
