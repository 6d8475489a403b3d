/*
 * Gives scripts a tap at a point and a look at what would be drawn, without a window. The tap goes
 * through the engine as touches over two frames; the drawing command runs no frame and writes the
 * draw list built from the engine as the earlier lines left it. One sprite bank, decoded once,
 * serves the later drawings.
 */
#include "frontend/headless/DrawCommands.h"

#include "frontend/headless/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteBank.h"
#include "platform/ui/UiInput.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace headless {

namespace {

// The whole word has to be a number: "1e3" gives 1000, "12px" is refused. The range is checked
// while the value is still a double, because converting one beyond float's range is undefined.
bool ParseCoordinate(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const double d = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(d) ||
        std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return true;
}

} // namespace

void AddDrawCommands(ScenarioRunner& runner) {
    // `press X Y`: touch 0 begins at the canvas pixel (y up) in one frame and ends there
    // in the next, so the release clicks what the hit test finds there.
    runner.AddCommand("press", [&runner](std::string_view args, std::string& error) {
        std::string xs, ys, extra;
        NextWord(args, xs);
        NextWord(args, ys);
        float x = 0, y = 0;
        // A missing word is left empty and does not parse; a third word makes NextWord return
        // true, and either way the usage message follows.
        if (!ParseCoordinate(xs, x) || !ParseCoordinate(ys, y) || NextWord(args, extra)) {
            error = "press needs X Y (canvas pixels, y up)";
            return false;
        }
        platform::Engine& engine = runner.engine();
        engine.SetTouches({{platform::TouchPhase::Began, {x, y}}});
        // `error` stays empty on purpose: the runner has recorded the failure with its script
        // line, and RunLine keeps that message.
        if (!runner.RunFrames(1)) return false;
        engine.SetTouches({{platform::TouchPhase::Ended, {x, y}}});
        return runner.RunFrames(1);
    });

    auto bank = std::make_shared<platform::SpriteBank>();
    // Set only after a successful load, so a failed one is not taken for a filled bank.
    auto loaded = std::make_shared<bool>(false);
    runner.AddCommand("draw", [&runner, bank, loaded](std::string_view args, std::string& error) {
        std::string target, extra;
        NextWord(args, target);
        if (target.empty() || NextWord(args, extra)) {
            error = "draw needs a file name or -";
            return false;
        }
        platform::Engine& engine = runner.engine();
        if (!*loaded) {
            std::vector<platform::LoadError> errors;
            if (!bank->Load(engine.assets(), "", errors)) {
                error = "the sprites do not decode: " + errors.front().message;
                return false;
            }
            *loaded = true;
        }
        platform::DrawList list;
        // The ads' overlay too, when the front end draws one (the window's simulated ads).
        platform::BuildDrawList(engine, *bank, engine.ui().adOverlay(), list);
        const std::string text = platform::DrawListJson(list, *bank);
        if (target == "-") {
            runner.output() << text;
            runner.output().flush();
            return true;
        }
        // Binary mode keeps the line ends as written on every platform, so the files can be
        // compared byte for byte.
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (file) file << text;
        if (!file) {
            error = "cannot write \"" + target + "\"";
            return false;
        }
        return true;
    });
}

} // namespace headless
