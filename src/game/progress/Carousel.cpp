/*
 * Moves the outgoing item off screen before the index changes, then the incoming one to the
 * centre; TakePositions must run before the first step.
 */
#include "game/progress/Carousel.h"

#include "platform/core/GameObject.h"

namespace game {

void Carousel::TakePositions() {
    if (auto* first = Item(1).get()) centre = first->position();
    if (auto* second = Item(2).get()) offScreen = second->position();
}

void Carousel::Move(std::int32_t position, bool toCentre) {
    BeforeMove(position, toCentre);
    if (auto* object = Item(position).get()) object->SetPosition(toCentre ? centre : offScreen);
}

void Carousel::StepForward() {
    Move(current, false);
    ++current;
    if (current > kCount) ResetInt();
    Move(current, true);
}

void Carousel::StepBack() {
    Move(current, false);
    if (current <= 1)
        ResetInt();
    else
        --current;
    Move(current, true);
}

void Carousel::ResetInt() {
    // StepForward arrives here with 11 and gets 1; StepBack arrives with 1 and gets 10.
    current = current >= kCount ? 1 : kCount;
}

} // namespace game
