// make-icons: writes the game's hicolor icons, drawn from its own sprites, as
// OUTDIR/<N>x<N>/apps/<NAME>.png for each size N given.
//   make-icons ASSETS_DIR OUTDIR NAME SIZE...

#include "frontend/sdl/Icon.h"
#include "frontend/sdl/SdlCanvas.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/core/Engine.h" // LoadError
#include "platform/render/SpriteBank.h"
#include "platform/scene/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// Returns 2 for bad arguments and 1 when sprites cannot be loaded, drawn or written. Sizes are
// handled in the order given, so icons finished before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: make-icons ASSETS_DIR OUTDIR NAME SIZE...\n";
        return 2;
    }
    platform::Registry registry;
    platform::AssetLibrary assets(registry);
    assets.AddFolder(argv[1]);
    platform::SpriteBank sprites;
    std::vector<platform::LoadError> errors;
    // The errors are filled by the load and printed one to a line before giving up.
    if (!sprites.Load(assets, "", errors)) {
        for (const auto& e : errors)
            std::cerr << e.message << '\n';
        return 1;
    }
    const std::filesystem::path out = argv[2];
    const std::string name = argv[3];
    for (int i = 4; i < argc; ++i) {
        // Text that is no number reads as 0 and is refused below, while "48px" reads as 48.
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::cerr << "make-icons: bad size " << argv[i] << '\n';
            return 2;
        }
        const std::vector<std::uint8_t> rgba = desktop::RenderIcon(sprites, size);
        // An empty buffer means there was nothing to draw from, so no file is made for this size.
        if (rgba.empty()) {
            std::cerr << "make-icons: no icon sprite in " << argv[1] << '\n';
            return 1;
        }
        // Size 48 with the name "game" ends up as OUTDIR/48x48/apps/game.png. Directories that
        // already exist are kept.
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / dim / "apps";
        std::filesystem::create_directories(dir);
        std::string error;
        if (!desktop::WritePng(dir / (name + ".png"), size, size, rgba, error)) {
            std::cerr << "make-icons: " << error << '\n';
            return 1;
        }
    }
    return 0;
}
