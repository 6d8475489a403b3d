#pragma once
// What the screen shows already. Most frames of a menu draw the very picture of the frame
// before (its animations move a few times a second); presenting it again costs a laptop's
// or a phone's battery and shows nothing new. A front end asks before it presents: the
// engine's frame still runs every frame, so the game's time and its sound are the same.

#include "platform/render/DrawList.h"

#include <cstdint>
#include <vector>

namespace frontend {

class ShownPicture {
  public:
    // True when the frame's picture differs from the one shown: other quads, another clear
    // colour, sprites decoded again (another palette), or the window changed since it was
    // shown (Invalidate). The picture then counts as shown.
    bool Changed(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
                 std::uint32_t spriteGeneration);
    // The window's picture is gone or has to be drawn again: resized, exposed, shown.
    void Invalidate() { valid_ = false; }
    // Once Changed was true: the part of the canvas (canvas pixels, y down) outside which
    // every pixel is as shown before, so a canvas that keeps its pixels may draw only
    // this. Every quad that differs from the one in its place before, old and new, lies
    // in it. The whole canvas when nothing was shown, the window changed, or the clear
    // colour or the sprites did.
    const platform::CanvasRect& changedArea() const { return changed_; }

  private:
    bool valid_ = false;
    std::vector<platform::ExpandedQuad> quads_;
    platform::Color clear_;
    std::uint32_t generation_ = 0;
    platform::CanvasRect changed_{0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight};
};

} // namespace frontend
