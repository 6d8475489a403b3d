#include "platform/ui/AdOverlay.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Numeric.h"

#include <cmath>

namespace platform {

namespace AdOverlay {

// A phone banner (320x50) in the landscape canvas of a phone 640 wide, bottom centre.
CanvasRect Banner() {
    return {kCanvasWidth * 0.5f - 320.0f, kCanvasHeight - 100.0f, 640.0f, 100.0f};
}

CanvasRect Window() {
    return {140.0f, 90.0f, 1000.0f, 540.0f};
}

// Top right of the canvas, large enough for a thumb: 96 canvas px are 52 CSS px on a
// phone that shows the canvas 390 px tall.
CanvasRect CloseButton() {
    return {kCanvasWidth - 16.0f - 96.0f, 16.0f, 96.0f, 96.0f};
}

std::string Title(const SimulatedAds& ads) {
    const auto& s = ads.showing();
    if (!s) return {};
    return s->kind == AdKind::Rewarded ? "Test ad: rewarded video" : "Test ad: interstitial";
}

std::string Countdown(const SimulatedAds& ads) {
    const auto& s = ads.showing();
    if (!s) return {};
    if (s->remaining > 0.0) {
        const auto seconds = static_cast<std::int32_t>(std::ceil(s->remaining));
        return (s->kind == AdKind::Rewarded ? "Reward in " : "Ends in ") + FormatInt(seconds);
    }
    return s->kind == AdKind::Rewarded ? "Reward earned - close the ad" : "Close the ad";
}

} // namespace AdOverlay

} // namespace platform
