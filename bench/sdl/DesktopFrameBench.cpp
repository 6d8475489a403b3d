// The desktop's drawing per frame against its floor, on Level10 twenty seconds in and on
// the menu. The floor is the least a program can do to put the same picture in the same
// window: the game's own draw list, expanded into quads once and prepared as one vertex
// array, drawn straight into the window with one SDL_RenderGeometry call for each run of
// quads that shares an atlas page and a blend mode (opaque frames copied), and presented.
// The game's frame builds its draw list, expands it, batches it and draws it through
// SdlCanvas. Both use the renderer SdlCanvas picks (SDL's software one presenting plain
// images where there is no GPU) in one 1280x720 window: the dummy video driver by
// default, an X server with SDL_VIDEODRIVER=x11.

#include "frontend/common/GameSession.h"
#include "frontend/sdl/SdlCanvas.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Window {
    Window() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, 0);
        std::string error;
        if (window == nullptr || !canvas.Create(window, desktop::RendererChoice::Auto, error))
            throw std::runtime_error("no window: " + error);
        // Twenty seconds into Level10 the level is at its busiest so far; the menu after
        // its opening animation. A session each, so every benchmark sees the same frame.
        Play(level, "Level10", 20.0);
        Play(menu, "Menu", 3.0);
        std::vector<platform::LoadError> errors;
        if (!sprites.Load(level->engine().assets(), "", errors) ||
            !canvas.SyncAtlas(sprites, error))
            throw std::runtime_error("cannot load the sprites");
    }
    ~Window() {
        level.reset();
        menu.reset();
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    static void Play(std::unique_ptr<frontend::GameSession>& session, const std::string& scene,
                     double seconds) {
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        boot.seed = 3;
        session = std::make_unique<frontend::GameSession>(boot);
        std::vector<platform::LoadError> errors;
        if (!session->engine().LoadSceneNow(scene, &errors))
            throw std::runtime_error("cannot load " + scene);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            session->engine().Frame(1.0 / 60.0);
    }
    platform::Engine& Screen(std::int64_t which) { return (which == 0 ? level : menu)->engine(); }
    SDL_Window* window = nullptr;
    desktop::SdlCanvas canvas;
    std::unique_ptr<frontend::GameSession> level, menu;
    platform::SpriteBank sprites;
    platform::DrawList list;
    std::vector<platform::ExpandedQuad> quads;
    const SDL_Rect viewport{0, 0, 1280, 720};
};

Window& TheWindow() {
    static Window window;
    return window;
}

// The batches' calls, each with its page and blend mode.
void DrawBatches(SDL_Renderer* r, const desktop::SdlCanvas& canvas,
                 const std::vector<desktop::SdlCanvas::Batch>& batches,
                 const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    for (const desktop::SdlCanvas::Batch& b : batches) {
        SDL_SetTextureBlendMode(canvas.page(b.page),
                                b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, canvas.page(b.page), vertices.data(),
                           static_cast<int>(vertices.size()), indices.data() + b.first, b.count);
    }
}

const char* kScreens[] = {"Level10", "Menu"};

// What the window does after each engine frame: the draw list, its quads, the batches,
// straight into the window.
void BM_DesktopDraw(benchmark::State& state) {
    Window& w = TheWindow();
    platform::Engine& engine = w.Screen(state.range(0));
    for (auto _ : state) {
        platform::BuildDrawList(engine, w.sprites, nullptr, w.list);
        platform::ExpandQuads(w.list, w.sprites, w.quads);
        w.canvas.Draw(w.quads, w.list.clear, w.viewport);
    }
    state.SetLabel(std::string(kScreens[state.range(0)]) + ", " + w.canvas.rendererName());
    state.counters["quads"] = static_cast<double>(w.quads.size());
}
BENCHMARK(BM_DesktopDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// How the window drew before: onto a 1280x720 canvas texture, then that texture copied
// into the window.
void BM_DesktopDrawThroughCanvas(benchmark::State& state) {
    Window& w = TheWindow();
    platform::Engine& engine = w.Screen(state.range(0));
    SDL_Renderer* r = w.canvas.renderer();
    SDL_Texture* canvas =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1280, 720);
    SDL_SetTextureScaleMode(canvas, SDL_ScaleModeNearest);
    for (auto _ : state) {
        platform::BuildDrawList(engine, w.sprites, nullptr, w.list);
        platform::ExpandQuads(w.list, w.sprites, w.quads);
        w.canvas.BuildGeometry(w.quads);
        SDL_SetRenderTarget(r, canvas);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        DrawBatches(r, w.canvas, w.canvas.batches(), w.canvas.vertices(), w.canvas.indices());
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, canvas, nullptr, &w.viewport);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(canvas);
    state.SetLabel(std::string(kScreens[state.range(0)]) + ", " + w.canvas.rendererName());
}
BENCHMARK(BM_DesktopDrawThroughCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same quads, prepared once, straight into the window in one call for each
// run of them that shares an atlas page and a blend mode (a copy for the opaque ones).
void BM_FloorOneGeometryCall(benchmark::State& state) {
    Window& w = TheWindow();
    platform::Engine& engine = w.Screen(state.range(0));
    platform::BuildDrawList(engine, w.sprites, nullptr, w.list);
    platform::ExpandQuads(w.list, w.sprites, w.quads);
    w.canvas.BuildGeometry(w.quads);
    const std::vector<SDL_Vertex> vertices = w.canvas.vertices();
    const std::vector<int> indices = w.canvas.indices();
    const std::vector<desktop::SdlCanvas::Batch> batches = w.canvas.batches();
    SDL_Renderer* r = w.canvas.renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        DrawBatches(r, w.canvas, batches, vertices, indices);
        SDL_RenderPresent(r);
    }
    state.counters["calls"] = static_cast<double>(batches.size());
    state.SetLabel(std::string(kScreens[state.range(0)]) + ", " + w.canvas.rendererName());
    state.counters["quads"] = static_cast<double>(w.quads.size());
}
BENCHMARK(BM_FloorOneGeometryCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
