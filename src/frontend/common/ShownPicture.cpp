#include "frontend/common/ShownPicture.h"

namespace frontend {

bool ShownPicture::Changed(const std::vector<platform::ExpandedQuad>& quads,
                           const platform::Color& clear, std::uint32_t spriteGeneration) {
    if (valid_ && generation_ == spriteGeneration && clear_ == clear && quads_ == quads)
        return false;
    valid_ = true;
    generation_ = spriteGeneration;
    clear_ = clear;
    quads_.assign(quads.begin(), quads.end()); // the storage is kept from frame to frame
    return true;
}

} // namespace frontend
