/*
 * Lets a script stand in for the boards server. The game's requests gather in one list that a
 * frame hook and the `boards` command share, and the script's JSON goes through the front end's
 * answer readers before it reaches the engine's boards. `boards on` has to come first, because the
 * other words work on the object the engine offers after it.
 */
#include "frontend/headless/BoardsCommands.h"

#include "frontend/common/WorldBoardsJson.h"
#include "frontend/headless/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/WorldBoards.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace headless {

void AddBoardsCommands(ScenarioRunner& runner) {
    // What the game asked for, as a host takes it after every frame.
    auto asked = std::make_shared<std::vector<std::string>>();
    // Does nothing while no boards are offered. The list is held by shared pointer, since the hook
    // and the command both outlive this function.
    auto take = [&runner, asked] {
        if (platform::WorldBoards* boards = runner.engine().worldBoards())
            for (auto& b : boards->TakeRequests())
                asked->push_back(std::move(b));
    };
    runner.AddFrameHook([take](std::string&) {
        take();
        return true;
    });
    runner.AddCommand("boards", [&runner, asked, take](std::string_view args, std::string& error) {
        std::string what, board;
        NextWord(args, what);
        platform::Engine& engine = runner.engine();
        if (what == "on") {
            // No dump section of its own: a run's replay hashes the snapshot, and one
            // recorded here must play the same where no boards are offered.
            engine.OfferWorldBoards();
            return true;
        }
        platform::WorldBoards* boards = engine.worldBoards();
        if (boards == nullptr) {
            error = "boards: say \"boards on\" first";
            return false;
        }
        take(); // what a command between frames asked for comes before its answer
        // The board's name is taken off `args` here, which leaves the JSON. Without a name, the
        // line falls through to the usage message at the end.
        if (what == "page" && NextWord(args, board)) {
            const std::string text(args);
            platform::WorldPage page;
            // One answer is read twice, for the entries and for the player's place; the page is
            // handed over only when both read.
            if (!frontend::ReadBoardAnswer(text, page) || !frontend::ReadPlayerAnswer(text, page)) {
                error = "boards page: the answer does not read: " + text;
                return false;
            }
            boards->SetPage(board, std::move(page));
            return true;
        }
        if (what == "failed" && NextWord(args, board)) {
            boards->SetFailed(board);
            return true;
        }
        if (what == "asked") {
            // With exceptions off, text that does not parse gives a discarded value, which is no
            // array and so gets the same message.
            const nlohmann::json want = nlohmann::json::parse(args, nullptr, false);
            if (!want.is_array()) {
                error = "boards asked needs a JSON array of boards";
                return false;
            }
            // The list is not emptied by a check: after requests for a and then b, a script that
            // checked ["a"] earlier must now expect ["a","b"].
            if (want != nlohmann::json(*asked)) {
                error = "boards asked: the game asked for " + nlohmann::json(*asked).dump();
                return false;
            }
            return true;
        }
        if (what == "daily") {
            platform::DailyChallenge daily;
            if (!frontend::ReadDailyAnswer(std::string(args), daily)) {
                error = "boards daily: the answer does not read";
                return false;
            }
            boards->SetDaily(std::move(daily));
            return true;
        }
        error = "boards needs: on, page BOARD JSON, failed BOARD, daily JSON or asked JSON";
        return false;
    });
}

} // namespace headless
