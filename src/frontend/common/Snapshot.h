#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace frontend {

// The JSON snapshot that `dump` writes and `expect` reads: scene, buildIndex, frame,
// levelTime, timeScale, store, the engine's dump sections (such as "money"), mixer,
// objects, log and events, in that order.
nlohmann::ordered_json BuildSnapshot(platform::Engine& engine);

// The snapshot as `dump` writes it: indented, with numbers and short lists of scalars
// (vectors, colours) kept on one line.
std::string SnapshotText(const nlohmann::ordered_json& snapshot);

// Follows a path into a snapshot. Segments are joined by '.': an object key, a numeric
// index into an array, or `key[SELECTOR]`, which picks from the array under `key` the
// first element that is the string SELECTOR (log, events), or whose "path" (objects),
// or else "type" (components), equals SELECTOR; `key[field=value]` picks by any field.
// A selector that matches nothing yields null.
// Returns nullptr, with `error` saying where the path broke off, when the path does not
// exist.
const nlohmann::ordered_json* SelectPath(const nlohmann::ordered_json& root, std::string_view path,
                                         std::string& error);

} // namespace frontend
