// The decoders of sprite, palette, font, sound and music descriptions over any JSON. The
// first byte picks the decoder; the rest is the file.
#include "platform/audio/SoundFormat.h"
#include "platform/core/LoadError.h"
#include "platform/render/SpriteDecode.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game's own palette, for sprites that name one.
const platform::Palette* GamePalette(std::string_view, std::string& error) {
    // Built on the first call and kept for the life of the process, so the file is read once and
    // the returned pointer stays valid across inputs.
    static const platform::Palette palette = [] {
        platform::Palette p;
        std::ifstream in(FIVELANES_ASSETS_DIR "/palettes/game.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
        // Aborting makes an unreadable or broken game palette stop the fuzzer at once, not pass
        // for a refused input.
        if (j.is_discarded() || !platform::DecodePalette(j, p, why)) std::abort();
        return p;
    }();
    // The name asked for is ignored: whatever palette a sprite names, the lookup succeeds with
    // this one and leaves no error.
    error.clear();
    return &palette;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The selector byte must exist: with size 0, data[0] would be out of bounds and size - 1 would
    // wrap round.
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    std::string error;
    std::vector<platform::LoadError> errors;
    // A first byte of 7 gives 7 % 5 = 2, the sound decoder; only a remainder of 4 reaches the
    // default. Results and errors are dropped, since refusing a description is a valid outcome.
    switch (data[0] % 5) {
    case 0: {
        platform::SpriteSheet sheet;
        platform::DecodeSprite(j, GamePalette, "", sheet, error);
        break;
    }
    case 1: {
        platform::Font font;
        platform::SpriteSheet sheet;
        platform::DecodeFont(j, font, sheet, error);
        break;
    }
    case 2: {
        platform::SoundDesc sound;
        platform::DecodeSound(j, "fuzz", sound, errors);
        break;
    }
    case 3: {
        platform::MusicDesc music;
        platform::DecodeMusic(j, "fuzz", music, errors);
        break;
    }
    default: {
        platform::Palette palette;
        platform::DecodePalette(j, palette, error);
        break;
    }
    }
    return 0;
}
