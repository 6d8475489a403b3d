/*
 * Turns the JSON answers of a boards server into the platform's page and daily-challenge
 * structures, and builds the request paths for a board and for a player on it. Each reader parses
 * without exceptions, checks the shape of the answer and writes to its output only once nothing
 * more can fail, so a false return leaves the caller's data as it was.
 */
#include "frontend/common/WorldBoardsJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace frontend {

namespace {

using nlohmann::json;

// A board shows a screenful; a server that sends more is not read past it.
constexpr std::size_t kMostEntries = 100;

// A number written with a fraction, such as 2.0, parses as a float and is refused; `out` keeps its
// value on failure.
bool Int32(const json& j, std::int32_t& out) {
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

bool ReadBoardAnswer(const std::string& text, platform::WorldPage& page) {
    const json j = json::parse(text, nullptr, false);
    // Text that failed to parse is a discarded value, not an object, so it ends here too.
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
    std::vector<platform::WorldEntry> entries;
    for (const json& e : j["entries"]) {
        // Later entries are not even checked: a malformed 101st does not refuse the answer.
        if (entries.size() == kMostEntries) break;
        platform::WorldEntry w;
        // Each `contains` has to come before its lookup, because `[]` on a const object requires
        // the key to exist.
        if (!e.is_object() || !e.contains("rank") || !Int32(e["rank"], w.rank) ||
            !e.contains("score") || !Int32(e["score"], w.score) || !e.contains("name") ||
            !e["name"].is_string())
            return false;
        w.name = e["name"].get<std::string>();
        // Optional, unlike the rest: without a number here the entry stays, with its default time.
        if (e.contains("seconds") && e["seconds"].is_number()) {
            const double s = e["seconds"].get<double>();
            w.seconds = std::isfinite(s) ? s : 0.0;
        }
        entries.push_back(std::move(w));
    }
    page.entries = std::move(entries);
    page.state = platform::WorldPage::State::Ready;
    return true;
}

bool ReadPlayerAnswer(const std::string& text, platform::WorldPage& page) {
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
    std::int32_t rank = 0;
    // A missing or null rank means unranked and leaves 0; any other value that Int32 refuses fails
    // the whole answer.
    if (j.contains("player_rank") && !j["player_rank"].is_null() && !Int32(j["player_rank"], rank))
        return false;
    std::int32_t score = 0;
    for (const json& e : j["entries"]) {
        std::int32_t r = 0;
        // The score comes from the entry holding the player's rank: with rank 7 among entries 6, 7
        // and 8, the second one's.
        if (e.is_object() && e.contains("rank") && Int32(e["rank"], r) && r == rank &&
            e.contains("score"))
            Int32(e["score"], score);
    }
    // Only the rank and score are set; the page's entries and state stay as they were.
    page.playerRank = rank > 0 ? rank : 0;
    page.playerScore = rank > 0 ? score : 0;
    return true;
}

bool ReadDailyAnswer(const std::string& text, platform::DailyChallenge& daily) {
    const json j = json::parse(text, nullptr, false);
    // The parser stores non-negative integers as unsigned, so a seed of -1 is refused.
    if (!j.is_object() || !j.contains("date") || !j["date"].is_string() || !j.contains("level") ||
        !j.contains("seed") || !j["seed"].is_number_unsigned())
        return false;
    platform::DailyChallenge d;
    if (!Int32(j["level"], d.level) || d.level < 1) return false;
    d.date = j["date"].get<std::string>();
    d.seed = j["seed"].get<std::uint64_t>();
    d.known = true;
    daily = std::move(d);
    return true;
}

std::string BoardPath(const std::string& board) {
    return "/v1/boards/" + board + "?limit=10";
}

std::string PlayerPath(const std::string& board, const std::string& player) {
    return "/v1/boards/" + board + "?limit=1&around=" + player;
}

} // namespace frontend
