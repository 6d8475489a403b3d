#pragma once

#include "platform/Component.h"
#include "platform/Handles.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>

namespace platform {
class Registry;
class SpriteRenderer;
} // namespace platform

namespace game {

// The character carousel: one character at the centre, drawn; stepping moves it off
// screen (not drawn) and brings its neighbour in, wrapping round at both ends. It neither
// reads nor changes the selection.
class SelectionScript : public platform::Component {
  public:
    // The ten items, in carousel order.
    platform::ObjectRef Snail, Turtle, Pig, Trunk, BlueBird, Ghost, Radish, Skull, Bat, HellSkull;

    void NextCharacter();
    void PreviousCharacter();

    static void Register(platform::Registry& registry);

  protected:
    void OnCreate() override;

  private:
    static constexpr std::int32_t kCount = 10;

    // Both wraps: past the last item back to the first, before the first on to the last.
    void ResetInt();
    platform::ObjectRef& Item(std::int32_t position);
    platform::Ref<platform::SpriteRenderer>& Render(std::int32_t position);
    void MoveOut(std::int32_t position);
    void MoveIn(std::int32_t position);

    platform::Ref<platform::SpriteRenderer> SnailRender, TurtleRender, PigRender, TrunkRender,
        BlueBirdRender, GhostRender, RadishRender, SkullRender, BatRender, HellSkullRender;
    platform::Vec3 CharacterPosition;
    platform::Vec3 OffScreen;
    std::int32_t characterInt = 1;
};

} // namespace game
