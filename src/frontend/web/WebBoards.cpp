#include "frontend/web/WebBoards.h"

#include "frontend/common/WorldBoardsJson.h"
#include "platform/core/Engine.h"
#include "platform/core/WorldBoards.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

platform::Engine* attached = nullptr;

// JavaScript from here on: clang-format would split its operators.
// clang-format off
EM_JS(void, fl_boards_submit, (const char* scene, const char* text), {
    var b = window.fivelanes && window.fivelanes.boards;
    if (b && b.submit) b.submit(UTF8ToString(scene), UTF8ToString(text));
});

// The next answer the script has for the game (a malloc'ed JSON text), or null.
EM_JS(char*, fl_boards_next_answer, (), {
    var b = window.fivelanes && window.fivelanes.boards;
    var next = b && b.answers && b.answers.shift();
    return next ? allocateUTF8(JSON.stringify(next)) : 0;
});
// clang-format on

} // namespace

namespace web {

void AttachBoards(platform::Engine& engine) {
    attached = &engine;
}

void SubmitRunToBoards(const std::string& scene, const std::string& replayText) {
    if (scene.rfind("Level", 0) != 0) return;
    fl_boards_submit(scene.c_str(), replayText.c_str());
}

} // namespace web

extern "C" {

// The page's origin answered as a boards server: the menu shows the world boards from its
// next load on (the script does this before the splash is over). 0 until the game is up.
EMSCRIPTEN_KEEPALIVE int fivelanes_boards_offer() {
    if (attached == nullptr) return 0;
    attached->OfferWorldBoards();
    return 1;
}

// The boards the game asked for since the last call, as a JSON array ("[]" without).
EMSCRIPTEN_KEEPALIVE const char* fivelanes_boards_requests() {
    static std::string text;
    platform::WorldBoards* boards = attached != nullptr ? attached->worldBoards() : nullptr;
    nlohmann::json list = nlohmann::json::array();
    if (boards != nullptr)
        for (const std::string& b : boards->TakeRequests())
            list.push_back(b);
    text = list.dump();
    return text.c_str();
}

// Takes the script's answers: {"daily": TEXT}, {"board": B, "top": TEXT, "player": TEXT}
// or {"board": B, "failed": true}, each TEXT the server's answer as it came.
EMSCRIPTEN_KEEPALIVE void fivelanes_boards_answered() {
    platform::WorldBoards* boards = attached != nullptr ? attached->worldBoards() : nullptr;
    while (char* raw = fl_boards_next_answer()) {
        const nlohmann::json a = nlohmann::json::parse(raw, nullptr, false);
        std::free(raw);
        if (boards == nullptr || !a.is_object()) continue;
        if (a.contains("daily") && a["daily"].is_string()) {
            platform::DailyChallenge daily;
            if (frontend::ReadDailyAnswer(a["daily"].get<std::string>(), daily))
                boards->SetDaily(std::move(daily));
            continue;
        }
        if (!a.contains("board") || !a["board"].is_string()) continue;
        const std::string board = a["board"].get<std::string>();
        platform::WorldPage page;
        if (a.contains("top") && a["top"].is_string() &&
            frontend::ReadBoardAnswer(a["top"].get<std::string>(), page)) {
            if (a.contains("player") && a["player"].is_string())
                frontend::ReadPlayerAnswer(a["player"].get<std::string>(), page);
            boards->SetPage(board, std::move(page));
        } else {
            boards->SetFailed(board);
        }
    }
}

} // extern "C"
