#include "frontend/sdl/SdlCanvas.h"

#include "frontend/sdl/Icon.h"
#include "os/linux/GpuDevices.h"
#include "os/posix/AtomicFile.h"
#include "platform/render/SpriteBank.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace desktop {

namespace {

constexpr int kCanvasW = static_cast<int>(platform::kCanvasWidth);
constexpr int kCanvasH = static_cast<int>(platform::kCanvasHeight);
// One transparent pixel around every frame, so that a quad scaled by a fraction never
// samples its neighbour.
constexpr int kPad = 1;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() {
        if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
};

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// The libpng calls on their own: a function that calls setjmp holds nothing that needs a
// destructor, and changes no variable that is read after a longjmp.
bool EncodeRows(png_structp png, png_infop info, std::string* bytes, int width, int height,
                const std::uint8_t* rgba) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png,
                      rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no image to write";
        return false;
    }
    // Encoded in memory, then written as every file of the game is: whole or not at all,
    // never through a link planted at its name.
    std::string bytes;
    {
        PngWriter out;
        out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (out.png != nullptr) out.info = png_create_info_struct(out.png);
        if (out.png == nullptr || out.info == nullptr) {
            error = "libpng could not start";
            return false;
        }
        if (!EncodeRows(out.png, out.info, &bytes, width, height, rgba.data())) {
            error = "libpng failed encoding " + file.string();
            return false;
        }
    }
    error = platform::WriteFileAtomically(file, bytes);
    return error.empty();
}

SdlCanvas::~SdlCanvas() {
    DestroyAtlas();
    if (canvas_ != nullptr) SDL_DestroyTexture(canvas_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

// The GL renderer's driver, by the name GL gives it, draws on the processor: Mesa's
// llvmpipe and softpipe (and swrast, their old name). Drawing a 2D game through them costs
// several times what SDL's own software renderer costs.
static bool GlDrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0 ||
        SDL_GL_GetCurrentContext() == nullptr)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (name == nullptr) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

bool SdlCanvas::Create(SDL_Window* window, RendererChoice choice, std::string& error) {
    if (choice == RendererChoice::Auto && !platform::HasGpuDevice()) {
        choice = RendererChoice::Software;
        softwareReason_ = "no graphics device";
    }
    if (choice == RendererChoice::Auto) {
        renderer_ = SDL_CreateRenderer(window, -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                           SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ != nullptr) {
            SDL_GetRendererInfo(renderer_, &info_);
            // SDL may hand out its software renderer under "accelerated" on a machine
            // with no GPU driver; that is fine, it is what we would pick anyway.
            if ((info_.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            } else if (GlDrawsInSoftware(renderer_)) {
                softwareReason_ = "the GL driver draws in software";
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
            }
        }
    }
    if (renderer_ == nullptr) {
        // SDL's software renderer would otherwise present its picture through a GL
        // texture, which on a machine without a GPU is the processor drawing it twice;
        // plain X11 images cost a fraction. (A value from the environment still wins.)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ == nullptr) {
            error = std::string("no renderer: ") + SDL_GetError();
            return false;
        }
    }
    SDL_GetRendererInfo(renderer_, &info_);
    software_ =
        (info_.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info_.name, "software") == 0;
    if (!software_) softwareReason_.clear();
    // The software renderer reports the vsync it was asked for but presents at once; only
    // a GPU driver's vsync paces frames, else the front end's limiter does.
    vsync_ = !software_ && (info_.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return true;
}

void SdlCanvas::DestroyAtlas() {
    for (auto& p : pages_)
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
    pages_.clear();
    slots_.clear();
    slotBase_.clear();
}

bool SdlCanvas::SyncAtlas(const platform::SpriteBank& sprites, std::string& error) {
    if (atlasBuilt_ && atlasGeneration_ == sprites.generation()) return true;
    DestroyAtlas();
    int maxSide = 4096;
    if (info_.max_texture_width > 0) maxSide = std::min(maxSide, info_.max_texture_width);
    if (info_.max_texture_height > 0) maxSide = std::min(maxSide, info_.max_texture_height);
    // Pages are powers of two on both sides: a texel's edge over the page's size is then
    // exact in a float, and SDL's software renderer turns the quads' texture coordinates
    // back into the very texels (over an odd height an edge could come back a hair short,
    // and the sprite was drawn from the row above it, a row lost or doubled). Pages of at
    // most 512 rows keep what the last page's rounding up wastes small.
    while ((maxSide & (maxSide - 1)) != 0)
        maxSide &= maxSide - 1;
    const int pageWidth = std::min(2048, maxSide);
    const int pageRows = std::min(512, maxSide);

    // Shelf packing, tallest frames first, so shelves waste little.
    struct Item {
        int sprite, frame, w, h;
    };
    std::vector<Item> items;
    slotBase_.resize(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto& sheet = sprites.Get(static_cast<int>(i));
        slotBase_[i] = slots_.size();
        for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
            slots_.push_back({});
            if (sheet.width <= 0 || sheet.height <= 0) continue;
            if (sheet.width + 2 * kPad > pageWidth || sheet.height + 2 * kPad > maxSide) {
                error = "sprite " + sheet.name + " is larger than a texture may be";
                return false;
            }
            items.push_back({static_cast<int>(i), static_cast<int>(f), sheet.width, sheet.height});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.h > b.h; });

    // Where each frame goes first, and how high each page is; then each page is written
    // straight into its texture, so no second copy of the atlas is ever held.
    std::vector<int> heights(1, 0);
    int x = 0, y = 0, shelf = 0;
    for (const Item& it : items) {
        const int w = it.w + 2 * kPad, h = it.h + 2 * kPad;
        if (x + w > pageWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > std::max(pageRows, h)) { // a sheet taller than a page has one of its own
            heights.push_back(0);
            x = y = shelf = 0;
        }
        heights.back() = std::max(heights.back(), y + h);
        slots_[slotBase_[static_cast<std::size_t>(it.sprite)] +
               static_cast<std::size_t>(it.frame)] = {static_cast<int>(heights.size() - 1),
                                                      x + kPad, y + kPad};
        x += w;
        shelf = std::max(shelf, h);
    }
    for (std::size_t p = 0; p < heights.size(); ++p) {
        Page page;
        page.width = pageWidth;
        page.height = 1;
        while (page.height < heights[p])
            page.height *= 2;
        page.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STREAMING, page.width, page.height);
        if (page.texture == nullptr) {
            error = std::string("cannot make an atlas texture: ") + SDL_GetError();
            return false;
        }
        pages_.push_back(page);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(page.texture, nullptr, &pixels, &pitch) != 0) {
            error = std::string("cannot fill an atlas texture: ") + SDL_GetError();
            return false;
        }
        auto* base = static_cast<std::uint8_t*>(pixels);
        for (int row = 0; row < page.height; ++row)
            std::memset(base + static_cast<std::size_t>(row) * pitch, 0,
                        static_cast<std::size_t>(page.width) * 4);
        for (const Item& it : items) {
            const Slot& slot = slots_[slotBase_[static_cast<std::size_t>(it.sprite)] +
                                      static_cast<std::size_t>(it.frame)];
            if (slot.page != static_cast<int>(p)) continue;
            const auto& src = sprites.Get(it.sprite).frames[static_cast<std::size_t>(it.frame)];
            if (src.size() < static_cast<std::size_t>(it.w) * it.h * 4) continue;
            Slot& filled = slots_[slotBase_[static_cast<std::size_t>(it.sprite)] +
                                  static_cast<std::size_t>(it.frame)];
            filled.opaque = true;
            for (std::size_t i = 3; i < src.size() && filled.opaque; i += 4)
                filled.opaque = src[i] == 255;
            for (int row = 0; row < it.h; ++row)
                std::memcpy(base + static_cast<std::size_t>(slot.y + row) * pitch +
                                static_cast<std::size_t>(slot.x) * 4,
                            src.data() + static_cast<std::size_t>(row) * it.w * 4,
                            static_cast<std::size_t>(it.w) * 4);
        }
        SDL_UnlockTexture(page.texture);
        SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(page.texture, SDL_ScaleModeNearest);
    }
    atlasGeneration_ = sprites.generation();
    atlasBuilt_ = true;
    return true;
}

namespace {

// A piece of one axis of a quad: window pixels [d0, d1) showing the texels [t0, t1),
// counted in drawing order (left to right, top to bottom).
struct Span {
    float d0, d1;
    int t0, t1;
};

// The pieces of the axis [d0, d1) of `n` texels that show in [lo, hi) (at most three):
// the whole texels inside, where the whole quad has them, and on each cut side the one
// texel the edge cuts, stretched over what shows of it (one texel samples the same
// pixels however it is stretched). Nothing then reaches past the edge, where SDL's
// software renderer would scale the quad whole into a temporary picture first (a sky:
// five megabytes made, cleared and copied for every frame), or clip it with its sampling
// shifted.
int CutAxis(float d0, float d1, int n, float lo, float hi, Span* out) {
    const float a = std::max(d0, lo), b = std::min(d1, hi);
    if (!(a < b) || n <= 0) return 0;
    if (a == d0 && b == d1) {
        out[0] = {d0, d1, 0, n};
        return 1;
    }
    const float texel = (d1 - d0) / static_cast<float>(n);
    // A cut within a thousandth of a texel of its edge is on it.
    constexpr float kSlack = 1e-3f;
    const int first = std::clamp(static_cast<int>(std::ceil((a - d0) / texel - kSlack)), 0,
                                 n); // starts at a or after
    const int last = std::clamp(static_cast<int>(std::floor((b - d0) / texel + kSlack)), 0,
                                n); // ends at b or before
    if (first > last) {             // what shows lies within one texel
        out[0] = {a, b, last, last + 1};
        return 1;
    }
    // The cut sides' texel edges on whole pixels, so that pieces meet without a gap.
    const float pa = a == d0 ? d0 : std::round(d0 + static_cast<float>(first) * texel);
    const float pb = b == d1 ? d1 : std::round(d0 + static_cast<float>(last) * texel);
    int count = 0;
    if (first > 0 && a < pa) out[count++] = {a, pa, first - 1, first};
    if (first < last && pa < pb) out[count++] = {pa, pb, first, last};
    if (last < n && pb < b) out[count++] = {pb, b, last, last + 1};
    return count;
}

} // namespace

void SdlCanvas::BuildGeometry(const std::vector<platform::ExpandedQuad>& quads, float x, float y,
                              float scale) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    const float left = x, top = y, right = x + static_cast<float>(kCanvasW) * scale,
                bottom = y + static_cast<float>(kCanvasH) * scale;
    for (const auto& q : quads) {
        if (q.sprite < 0 || static_cast<std::size_t>(q.sprite) >= slotBase_.size()) continue;
        const std::size_t slotIndex = slotBase_[static_cast<std::size_t>(q.sprite)] +
                                      static_cast<std::size_t>(std::max(0, q.frame));
        if (slotIndex >= slots_.size()) continue;
        const Slot& slot = slots_[slotIndex];
        if (slot.page < 0) continue;
        const Page& page = pages_[static_cast<std::size_t>(slot.page)];
        const float iw = 1.0f / static_cast<float>(page.width);
        const float ih = 1.0f / static_cast<float>(page.height);
        float u0 = static_cast<float>(slot.x + q.src.x);
        float v0 = static_cast<float>(slot.y + q.src.y);
        float u1 = static_cast<float>(slot.x + q.src.x + q.src.w);
        float v1 = static_cast<float>(slot.y + q.src.y + q.src.h);
        if (q.flipX) std::swap(u0, u1);
        if (q.flipY) std::swap(v0, v1);
        if (software_) {
            // SDL's software renderer turns each quad back into a copy of whole texels: the
            // first corner's texel truncated, the size as the other corner's distance from
            // it, truncated towards zero. An edge that lands a hair under its texel would
            // lose the sprite's last row or column (a button's bottom border), so the
            // coordinates point inside their texels there; a GPU samples the exact edges.
            const auto inside = [](float& start, float& end) {
                end += end > start ? 0.5f : -0.25f;
                start += 0.25f;
            };
            inside(u0, u1);
            inside(v0, v1);
        }
        u0 *= iw;
        u1 *= iw;
        v0 *= ih;
        v1 *= ih;
        const SDL_Color c{Channel(q.tint.r), Channel(q.tint.g), Channel(q.tint.b),
                          Channel(q.tint.a)};
        if (c.a == 0) continue;
        float x0 = x + q.dest.x * scale, y0 = y + q.dest.y * scale,
              x1 = x + (q.dest.x + q.dest.w) * scale, y1 = y + (q.dest.y + q.dest.h) * scale;
        if (x1 <= left || x0 >= right || y1 <= top || y0 >= bottom) continue; // none of it shows
        // A quad one texel wide (a sky's column) samples that texel all across: cut at the
        // canvas's edges it draws the same pixels, and SDL's software renderer no longer
        // scales it into a temporary picture of its whole size first, as it does for every
        // quad that crosses an edge.
        if (q.src.w == 1) {
            x0 = std::max(x0, left);
            x1 = std::min(x1, right);
        }
        if (q.src.h == 1) {
            y0 = std::max(y0, top);
            y1 = std::min(y1, bottom);
        }
        const bool opaque = slot.opaque && c.a == 255;
        if (batches_.empty() || batches_.back().page != slot.page ||
            batches_.back().opaque != opaque)
            batches_.push_back({slot.page, static_cast<int>(indices_.size()), 0, opaque});
        if (opaque && (x0 < left || y0 < top || x1 > right || y1 > bottom)) {
            // Copied, not blended: cut at the edges into pieces SDL scales straight into the
            // window (a blended piece would take its slow path that scales and blends at
            // once; the temporary picture is cheaper there).
            AddCut(q, slot, page, c, x0, y0, x1, y1, std::round(left), std::round(top),
                   std::round(right), std::round(bottom));
            continue;
        }
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{x0, y0}, c, {u0, v0}});
        vertices_.push_back({{x1, y0}, c, {u1, v0}});
        vertices_.push_back({{x1, y1}, c, {u1, v1}});
        vertices_.push_back({{x0, y1}, c, {u0, v1}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
        batches_.back().count += 6;
    }
}

void SdlCanvas::AddCut(const platform::ExpandedQuad& q, const Slot& slot, const Page& page,
                       const SDL_Color& c, float x0, float y0, float x1, float y1, float left,
                       float top, float right, float bottom) {
    Span across[3], down[3];
    const int columns = CutAxis(x0, x1, q.src.w, left, right, across);
    const int rows = CutAxis(y0, y1, q.src.h, top, bottom, down);
    const float iw = 1.0f / static_cast<float>(page.width);
    const float ih = 1.0f / static_cast<float>(page.height);
    for (int r = 0; r < rows; ++r) {
        const Span& v = down[r];
        // Texels in drawing order, back to the sheet's rows when it is flipped.
        const int ta = q.flipY ? q.src.h - v.t1 : v.t0, tb = q.flipY ? q.src.h - v.t0 : v.t1;
        float v0 = static_cast<float>(slot.y + q.src.y + ta) * ih;
        float v1 = static_cast<float>(slot.y + q.src.y + tb) * ih;
        if (q.flipY) std::swap(v0, v1);
        for (int col = 0; col < columns; ++col) {
            const Span& u = across[col];
            const int sa = q.flipX ? q.src.w - u.t1 : u.t0, sb = q.flipX ? q.src.w - u.t0 : u.t1;
            float u0 = static_cast<float>(slot.x + q.src.x + sa) * iw;
            float u1 = static_cast<float>(slot.x + q.src.x + sb) * iw;
            if (q.flipX) std::swap(u0, u1);
            const int base = static_cast<int>(vertices_.size());
            vertices_.push_back({{u.d0, v.d0}, c, {u0, v0}});
            vertices_.push_back({{u.d1, v.d0}, c, {u1, v0}});
            vertices_.push_back({{u.d1, v.d1}, c, {u1, v1}});
            vertices_.push_back({{u.d0, v.d1}, c, {u0, v1}});
            for (int k : {0, 1, 2, 0, 2, 3})
                indices_.push_back(base + k);
            batches_.back().count += 6;
        }
    }
}

void SdlCanvas::DrawBatches() {
    for (const Batch& b : batches_) {
        SDL_Texture* texture = pages_[static_cast<std::size_t>(b.page)].texture;
        // The renderer takes the blend mode with each call.
        SDL_SetTextureBlendMode(texture, b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data() + b.first, b.count);
    }
}

bool SdlCanvas::DrawCanvas(const std::vector<platform::ExpandedQuad>& quads,
                           const platform::Color& clear, std::string& error) {
    if (canvas_ == nullptr) {
        canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                    kCanvasW, kCanvasH);
        if (canvas_ == nullptr) {
            error = std::string("cannot make the canvas texture: ") + SDL_GetError();
            return false;
        }
    }
    BuildGeometry(quads);
    SDL_Texture* old = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, canvas_);
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderClear(renderer_);
    DrawBatches();
    SDL_SetRenderTarget(renderer_, old);
    return true;
}

void SdlCanvas::Draw(const std::vector<platform::ExpandedQuad>& quads, const platform::Color& clear,
                     const SDL_Rect& viewport) {
    int w = 0, h = 0;
    OutputSize(w, h);
    BuildGeometry(quads, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                  static_cast<float>(viewport.w) / static_cast<float>(kCanvasW));
    const bool whole = viewport.x <= 0 && viewport.y <= 0 && viewport.x + viewport.w >= w &&
                       viewport.y + viewport.h >= h;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!whole) {
        // The bars beside the letterbox are black; what lies past the canvas's edges stays
        // off them.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &viewport);
    }
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    if (whole)
        SDL_RenderClear(renderer_);
    else
        SDL_RenderFillRect(renderer_, &viewport);
    DrawBatches();
    if (!whole) SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
}

bool SdlCanvas::ReadCanvas(std::vector<std::uint8_t>& rgba, std::string& error) {
    if (canvas_ == nullptr) {
        error = "the canvas was never drawn";
        return false;
    }
    rgba.assign(static_cast<std::size_t>(kCanvasW) * kCanvasH * 4, 0);
    SDL_Texture* old = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, canvas_);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kCanvasW * 4);
    SDL_SetRenderTarget(renderer_, old);
    if (rc != 0) {
        error = std::string("cannot read the canvas: ") + SDL_GetError();
        return false;
    }
    // The canvas is opaque; what a renderer leaves in alpha is not part of the picture.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

void SdlCanvas::OutputSize(int& w, int& h) const {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
}

} // namespace desktop

namespace desktop {

void SetWindowIcon(SDL_Window* window, const platform::SpriteBank& sprites) {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> rgba = RenderIcon(sprites, kSize);
    if (rgba.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32,
                                                              kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace desktop
