// The desktop's drawing, pixel by pixel against the sprites' own texels: SDL's software
// renderer under the dummy video driver draws the shipped sheets, whole and past the
// canvas's edges (the skies and the far hills of every screen reach past them), and each
// canvas pixel must show the texel that nearest sampling puts there.

#include "frontend/sdl/SdlCanvas.h"
#include "frontend/common/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteBank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* what;
    const char* sprite;
    platform::CanvasRect dest;
    bool flipX = false;
    bool flipY = false;
};

class CanvasPixels : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        canvas = new desktop::SdlCanvas;
        std::string error;
        ASSERT_TRUE(canvas->Create(window, desktop::RendererChoice::Software, error)) << error;
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        session = new frontend::GameSession(boot);
        sprites = new platform::SpriteBank;
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(sprites->Load(session->engine().assets(), "", errors));
        ASSERT_TRUE(canvas->SyncAtlas(*sprites, error)) << error;
    }
    static void TearDownTestSuite() {
        delete canvas;
        delete sprites;
        delete session;
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    static platform::ExpandedQuad QuadOf(const Case& c) {
        platform::ExpandedQuad q;
        q.sprite = sprites->Find(c.sprite);
        EXPECT_GE(q.sprite, 0) << c.sprite;
        const platform::SpriteSheet& sheet = sprites->Get(q.sprite);
        q.src = {0, 0, sheet.width, sheet.height};
        q.dest = c.dest;
        q.flipX = c.flipX;
        q.flipY = c.flipY;
        return q;
    }

  public:
    static inline SDL_Window* window = nullptr;
    static inline desktop::SdlCanvas* canvas = nullptr;
    static inline frontend::GameSession* session = nullptr;
    static inline platform::SpriteBank* sprites = nullptr;
};

// Whole texels of 3 and 4 canvas pixels (the art's own sizes), cut on every side, flipped,
// and a sheet wholly inside: a row or column of texels lost, doubled or shifted at a cut
// or inside an atlas page shows as pixels of the wrong texel.
const Case kCases[] = {
    {"a sky one texel wide, past all four edges", "bg_menu_sky", {-16, -144, 1312, 1008}},
    {"a sky flipped up, past the top at a quarter of a texel",
     "bg_lava_sky",
     {-29, -19, 1338, 1008},
     false,
     true},
    {"far hills past the left edge at a third of a texel", "bg_lava_far", {-418, 462, 480, 168}},
    {"the same flipped across", "bg_lava_far", {-418, 462, 480, 168}, true},
    {"near hills past the right and bottom edges, flipped up",
     "bg_lava_near",
     {1075, 642, 240, 96},
     false,
     true},
    {"the logo past the top left corner inside its texels", "logo", {-7, -5, 480, 240}},
    {"far hills wholly inside", "bg_lava_far", {100, 100, 480, 168}},
};

// Draws `q` alone on blue and counts the canvas pixels, of those it judges, that show
// another colour than the texel nearest sampling puts there (blue off the quad). Texels
// neither opaque nor clear blend and are not judged.
int WrongPixels(const platform::ExpandedQuad& q, int& checked) {
    const platform::SpriteSheet& sheet = CanvasPixels::sprites->Get(q.sprite);
    const std::vector<std::uint8_t>& frame = sheet.frames[static_cast<std::size_t>(q.frame)];
    std::string error;
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(CanvasPixels::canvas->DrawCanvas({q}, {0.0f, 0.0f, 1.0f, 1.0f}, error)) << error;
    EXPECT_TRUE(CanvasPixels::canvas->ReadCanvas(rgba, error)) << error;
    if (rgba.empty()) return -1;
    const double tw = q.dest.w / q.src.w, th = q.dest.h / q.src.h;
    // The quad and a pixel around it.
    const int x0 = std::max(0, static_cast<int>(q.dest.x) - 1),
              y0 = std::max(0, static_cast<int>(q.dest.y) - 1),
              x1 = std::min(1280, static_cast<int>(q.dest.x + q.dest.w) + 2),
              y1 = std::min(720, static_cast<int>(q.dest.y + q.dest.h) + 2);
    int wrong = 0;
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const std::uint8_t* got = &rgba[(static_cast<std::size_t>(py) * 1280 + px) * 4];
            std::uint8_t want[3] = {0, 0, 255};
            const double fx = (px + 0.5 - q.dest.x) / tw, fy = (py + 0.5 - q.dest.y) / th;
            if (fx >= 0 && fy >= 0 && fx < q.src.w && fy < q.src.h) {
                int tx = static_cast<int>(fx), ty = static_cast<int>(fy);
                if (q.flipX) tx = q.src.w - 1 - tx;
                if (q.flipY) ty = q.src.h - 1 - ty;
                const std::uint8_t* texel =
                    &frame[(static_cast<std::size_t>(q.src.y + ty) * sheet.width + q.src.x + tx) *
                           4];
                if (texel[3] != 0 && texel[3] != 255) continue;
                if (texel[3] == 255)
                    for (int k = 0; k < 3; ++k)
                        want[k] = texel[k];
            }
            ++checked;
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                if (wrong++ < 3)
                    ADD_FAILURE() << "pixel " << px << "," << py << " is " << int(got[0]) << ","
                                  << int(got[1]) << "," << int(got[2]) << ", not " << int(want[0])
                                  << "," << int(want[1]) << "," << int(want[2]);
            }
        }
    }
    return wrong;
}

TEST_F(CanvasPixels, QuadsPastTheEdgesScaledAndFlippedShowTheirTexels) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int checked = 0;
        EXPECT_EQ(WrongPixels(QuadOf(c), checked), 0) << "of " << checked << " pixels";
        // An opaque sheet (a sky) is drawn in pieces that stay on the canvas, never scaled
        // whole into a temporary picture as large as the quad.
        if (canvas->batches().size() == 1 && canvas->batches()[0].opaque)
            for (const SDL_Vertex& v : canvas->vertices()) {
                EXPECT_GE(v.position.x, 0.0f);
                EXPECT_LE(v.position.x, 1280.0f);
                EXPECT_GE(v.position.y, 0.0f);
                EXPECT_LE(v.position.y, 720.0f);
            }
    }
}

TEST_F(CanvasPixels, EveryFrameOfEverySheetShowsItsOwnTexels) {
    // Wherever the atlas put it: a row lost or doubled by the texture coordinates of an
    // atlas page shows in one sheet or another.
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        const platform::SpriteSheet& sheet = sprites->Get(static_cast<int>(i));
        if (sheet.width <= 0 || sheet.height <= 0 || sheet.width > 1200 || sheet.height > 700)
            continue;
        for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
            platform::ExpandedQuad q;
            q.sprite = static_cast<int>(i);
            q.frame = static_cast<int>(f);
            q.src = {0, 0, sheet.width, sheet.height};
            q.dest = {8, 8, static_cast<float>(sheet.width), static_cast<float>(sheet.height)};
            int checked = 0;
            EXPECT_EQ(WrongPixels(q, checked), 0) << sheet.name << " frame " << f;
        }
    }
}

TEST_F(CanvasPixels, OnlyOpaqueFramesUnderAnOpaqueTintAreCopiedWithoutBlending) {
    struct Quad {
        const char* sprite;
        float alpha;
        bool copied;
    };
    // The sky has no transparent texel; the logo has some around its letters.
    const Quad table[] = {{"bg_menu_sky", 1.0f, true},  {"bg_menu_sky", 0.5f, false},
                          {"logo", 1.0f, false},        {"bg_menu_sky", 1.0f, true},
                          {"bg_lava_far", 1.0f, false}, {"bg_lava_sky", 1.0f, true}};
    std::vector<platform::ExpandedQuad> quads;
    for (const Quad& t : table) {
        platform::ExpandedQuad q = QuadOf({t.sprite, t.sprite, {10, 10, 100, 100}});
        q.tint.a = t.alpha;
        quads.push_back(q);
    }
    canvas->BuildGeometry(quads);
    std::size_t seen = 0;
    for (const desktop::SdlCanvas::Batch& b : canvas->batches()) {
        for (int i = b.first / 6; i < (b.first + b.count) / 6; ++i, ++seen) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b.opaque, table[i].copied) << table[i].sprite << " at " << table[i].alpha;
        }
    }
    EXPECT_EQ(seen, std::size(table));
}

} // namespace
