// The desktop's drawing per frame on a busy level, against its floor: the same quads
// drawn from one prepared vertex array with one SDL_RenderGeometry call, with the same
// renderer (SDL's software one under the dummy video driver, as on a machine without a
// GPU) onto the same canvas, presented the same way.

#include "frontend/common/GameSession.h"
#include "frontend/sdl/SdlCanvas.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

struct BusyLevel {
    BusyLevel() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        window = SDL_CreateWindow("bench", 0, 0, 1280, 720, 0);
        std::string error;
        if (window == nullptr || !canvas.Create(window, desktop::RendererChoice::Software, error))
            throw std::runtime_error("no window: " + error);
        frontend::BootOptions boot;
        boot.builtInAssets = FIVELANES_ASSETS_DIR;
        boot.seed = 3;
        session = std::make_unique<frontend::GameSession>(boot);
        std::vector<platform::LoadError> errors;
        if (!sprites.Load(session->engine().assets(), "", errors) ||
            !canvas.SyncAtlas(sprites, error) ||
            !session->engine().LoadSceneNow("Level10", &errors))
            throw std::runtime_error("cannot load Level10");
        // Twenty seconds in, the level is at its busiest so far.
        for (int i = 0; i < 20 * 60; ++i)
            session->engine().Frame(1.0 / 60.0);
        viewport = {0, 0, 1280, 720};
    }
    ~BusyLevel() {
        session.reset();
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    desktop::SdlCanvas canvas;
    std::unique_ptr<frontend::GameSession> session;
    platform::SpriteBank sprites;
    platform::DrawList list;
    std::vector<platform::ExpandedQuad> quads;
    SDL_Rect viewport{};
};

BusyLevel& Level() {
    static BusyLevel level;
    return level;
}

// What the window does after each engine frame: the draw list, its quads, the batches.
void BM_DesktopDrawBusyLevel(benchmark::State& state) {
    BusyLevel& l = Level();
    for (auto _ : state) {
        platform::BuildDrawList(l.session->engine(), l.sprites, nullptr, l.list);
        platform::ExpandQuads(l.list, l.sprites, l.quads);
        l.canvas.Draw(l.quads, l.list.clear, l.viewport);
    }
    state.counters["quads"] = static_cast<double>(l.quads.size());
}
BENCHMARK(BM_DesktopDrawBusyLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same quads, prepared once, in one call.
void BM_FloorOneGeometryCall(benchmark::State& state) {
    BusyLevel& l = Level();
    platform::BuildDrawList(l.session->engine(), l.sprites, nullptr, l.list);
    platform::ExpandQuads(l.list, l.sprites, l.quads);
    l.canvas.BuildGeometry(l.quads);
    const std::vector<SDL_Vertex> vertices = l.canvas.vertices();
    const std::vector<int> indices = l.canvas.indices();
    SDL_Renderer* r = l.canvas.renderer();
    for (auto _ : state) {
        SDL_SetRenderTarget(r, l.canvas.canvas());
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, l.canvas.page(0), vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        l.canvas.Present(l.viewport);
    }
    state.counters["quads"] = static_cast<double>(l.quads.size());
}
BENCHMARK(BM_FloorOneGeometryCall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
