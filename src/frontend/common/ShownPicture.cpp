#include "frontend/common/ShownPicture.h"

#include <algorithm>

namespace frontend {

bool ShownPicture::Changed(const std::vector<platform::ExpandedQuad>& quads,
                           const platform::Color& clear, std::uint32_t spriteGeneration) {
    if (valid_ && generation_ == spriteGeneration && clear_ == clear && quads_ == quads)
        return false;
    const platform::CanvasRect whole{0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight};
    if (!valid_ || generation_ != spriteGeneration || !(clear_ == clear)) {
        changed_ = whole;
    } else {
        // A pixel outside every differing quad is covered by the same quads, in the same
        // order, on the same clear colour: it is as it was.
        float x0 = whole.w, y0 = whole.h, x1 = 0.0f, y1 = 0.0f;
        const auto grow = [&](const platform::CanvasRect& r) {
            x0 = std::min(x0, r.x);
            y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w);
            y1 = std::max(y1, r.y + r.h);
        };
        for (std::size_t i = 0; i < std::max(quads.size(), quads_.size()); ++i) {
            const bool had = i < quads_.size(), has = i < quads.size();
            if (had && has && quads_[i] == quads[i]) continue;
            if (had) grow(quads_[i].dest);
            if (has) grow(quads[i].dest);
        }
        x0 = std::max(x0, 0.0f);
        y0 = std::max(y0, 0.0f);
        x1 = std::min(x1, whole.w);
        y1 = std::min(y1, whole.h);
        changed_ = x1 > x0 && y1 > y0 ? platform::CanvasRect{x0, y0, x1 - x0, y1 - y0}
                                      : platform::CanvasRect{0.0f, 0.0f, 0.0f, 0.0f};
    }
    valid_ = true;
    generation_ = spriteGeneration;
    clear_ = clear;
    quads_.assign(quads.begin(), quads.end()); // the storage is kept from frame to frame
    return true;
}

} // namespace frontend
