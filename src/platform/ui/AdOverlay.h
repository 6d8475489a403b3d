#pragma once
// The simulated ads as the player sees them: a banner strip at the bottom of the canvas,
// and a full-window interstitial or rewarded ad with its countdown and a close button.
// The draw list draws it from here and the UI input takes its presses from here.

#include "platform/render/DrawList.h"

#include <string>

namespace platform {

class SimulatedAds;

namespace AdOverlay {

// Canvas pixels, y down.
CanvasRect Banner();
CanvasRect Window(); // the full-window ad's panel
CanvasRect CloseButton();

// The lines the full-window ad shows now: its title and the countdown (or what the end
// of it brought).
std::string Title(const SimulatedAds& ads);
std::string Countdown(const SimulatedAds& ads);

} // namespace AdOverlay

} // namespace platform
