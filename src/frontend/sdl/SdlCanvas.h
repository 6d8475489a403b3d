#pragma once
// The desktop's picture: the sprite bank packed into atlas textures and the quads of the
// draw list drawn in batches straight into the window, scaled into its letterbox with
// nearest sampling. A 1280x720 canvas texture is made only for screenshots.

#include "platform/render/DrawList.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class SpriteBank;
}

namespace desktop {

enum class RendererChoice { Auto, Software };

// Writes an RGBA8 image (rows top first) as a PNG; false with `error` on failure.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error);

class SdlCanvas {
  public:
    SdlCanvas() = default;
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // The accelerated renderer with vsync where a GPU draws it, else SDL's software
    // renderer presenting plain images; `choice` Software takes the software one at once.
    // A machine with no graphics device, or whose GL driver draws on the processor
    // (llvmpipe, softpipe), counts as having no accelerator. False with `error`.
    bool Create(SDL_Window* window, RendererChoice choice, std::string& error);
    SDL_Renderer* renderer() const { return renderer_; }
    bool vsync() const { return vsync_; }
    bool software() const { return software_; }
    const char* rendererName() const { return info_.name; }
    // Why the software renderer draws though an accelerated one was asked for (empty when
    // it was not, or the accelerated one draws).
    const std::string& softwareReason() const { return softwareReason_; }

    // Packs every frame of every sprite into atlas pages, when the bank's generation
    // differs from the one packed. False with `error` when a texture cannot be made.
    bool SyncAtlas(const platform::SpriteBank& sprites, std::string& error);

    // Draws the quads into the window, the canvas scaled into `viewport` (window pixels)
    // on black with the canvas cleared to `clear`, and presents.
    void Draw(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
              const SDL_Rect& viewport);
    // Draws the quads onto the 1280x720 canvas texture (made at the first call), for
    // ReadCanvas; nothing reaches the window.
    bool DrawCanvas(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
                    std::string& error);

    // Fills `vertices`/`indices` for the quads, canvas pixels scaled by `scale` and moved
    // by (`x`, `y`), split where the atlas page changes or opaque quads start or end;
    // batches hold (page, first index, index count, opaque).
    struct Batch {
        int page = 0;
        int first = 0;
        int count = 0;
        // Every texel opaque and the tint too: copied, not blended (in software a blend
        // costs a multiply and a divide a channel; a sky covers the window).
        bool opaque = false;
    };
    void BuildGeometry(const std::vector<platform::ExpandedQuad>& quads, float x = 0.0f,
                       float y = 0.0f, float scale = 1.0f);
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    SDL_Texture* page(int i) const { return pages_[static_cast<std::size_t>(i)].texture; }

    // The canvas as DrawCanvas last drew it, RGBA8 at 1280x720.
    bool ReadCanvas(std::vector<std::uint8_t>& rgba, std::string& error);
    // The window size in pixels (high-DPI: more than in points).
    void OutputSize(int& w, int& h) const;

  private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Slot {
        int page = -1;
        int x = 0;
        int y = 0;
        bool opaque = false; // every texel of the frame
    };
    void DestroyAtlas();
    // An opaque quad past the drawing area's edges, in pieces within it.
    void AddCut(const platform::ExpandedQuad& q, const Slot& slot, const Page& page,
                const SDL_Color& c, float x0, float y0, float x1, float y1, float left, float top,
                float right, float bottom);
    void DrawBatches();

    SDL_Renderer* renderer_ = nullptr;
    SDL_RendererInfo info_{};
    bool vsync_ = false;
    bool software_ = false;
    std::string softwareReason_;
    SDL_Texture* canvas_ = nullptr;
    std::vector<Page> pages_;
    // slots_[slotBase_[sprite] + frame]
    std::vector<std::size_t> slotBase_;
    std::vector<Slot> slots_;
    std::uint32_t atlasGeneration_ = 0;
    bool atlasBuilt_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
};

} // namespace desktop

namespace desktop {
// The window's icon, from the game's sprites (see Icon.h); nothing when there is none.
void SetWindowIcon(SDL_Window* window, const platform::SpriteBank& sprites);
} // namespace desktop
