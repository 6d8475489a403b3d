#pragma once
// The scenario commands of the shared drawing and UI models: `press X Y` (a player's tap
// at a canvas pixel through the hit test) and `draw FILE|-` (the draw list as JSON).

namespace headless {

class ScenarioRunner;

// Adds `press` and `draw` to the runner. `draw` decodes the engine's sprites on first use.
void AddDrawCommands(ScenarioRunner& runner);

} // namespace headless
