/*
 * Turns a batch of bot runs into a report: a CSV row per run, a picture of the survival curves,
 * and an HTML page of tables and plots. Levels groups the runs by level and works out their
 * figures, and both SummariseLevels and WriteReport build on that grouping. Survival and Bars draw
 * shapes in the coordinates of a Plot, and Plot::Frame puts axes and labels around them.
 * WriteReport opens the output folder first, builds the texts in memory and hands the files over
 * as one set at the end. The grouping points into the caller's runs, so these must stay in place
 * until the call returns.
 */
#include "frontend/balance/Report.h"

#include "os/posix/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <system_error>

namespace balance {

namespace {

// The position is the counter index used by RunResult::coins and Item::currency, so a change of
// order here relabels the CSV columns and the tables without moving any figures.
constexpr const char* kCurrencyNames[kCurrencies] = {"gold", "turtle", "candy", "log",    "feather",
                                                     "fish", "dice",   "horn",  "powder", "hell"};
// It sets both the number of bars and the ranges named in the text: a time axis of 60 s gives 12
// bars, and bar 3 covers 15 to 20 s.
constexpr double kBin = 5.0; // seconds per bar of the time-of-death histogram

// One colour a level in the plot of every level, for its line and its legend entry.
std::string LevelColours() {
    // Chosen by a level's position in the plot, not by its number; an eleventh level takes the
    // first colour again.
    static const char* const kColours[] = {"#3b5dc9", "#b13e53", "#38b764", "#ef7d57", "#5d275d",
                                           "#29366f", "#73b020", "#e0a030", "#41a6f6", "#333c57"};
    std::string css;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        // Two rules a colour: a curve is painted by its stroke, but the legend's mark is a text
        // glyph and needs a fill.
        css += ".l" + n + "{stroke:" + kColours[i] + "}tspan.l" + n + "{fill:" + kColours[i] + "}";
    }
    return css;
}
// The picture saved on its own cannot use the page's style sheet, so it carries these rules.
// LevelColours must come after them: .line and .l0 weigh the same in CSS, so the later stroke
// wins, and in the other order the curves would all be blue.
constexpr const char* kPlotCss =
    ".grid{stroke:#e0e0e0}.tick{font:10px sans-serif;fill:#555}.label{font:11px sans-serif;"
    "fill:#333}.line{fill:none;stroke:#3b5dc9;stroke-width:2}";

// Fixed notation, so a large value never turns into an exponent; text beyond 31 characters is cut
// to fit the buffer.
std::string Num(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// For text placed between tags or in a double-quoted attribute. Going through the input once,
// character by character, keeps the ampersands it adds from being escaped again; a single quote
// passes unchanged.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Takes a copy because it sorts. For 9, 3, 7, 5 the sorted middle two are 5 and 7, so the result
// is 6; an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The figures plus the runs behind them. The pointers lead into the vector given to Levels and
// dangle if it is destroyed or reallocated.
struct Level : LevelFigures {
    int number = 0;
    std::vector<const RunResult*> runs;
};

// An entry comes into being with its first run, so no level here has an empty list and the
// divisions by the run count below are sound. The map's order gives the level order of the tables
// and plots.
std::map<int, Level> Levels(const std::vector<RunResult>& results) {
    std::map<int, Level> levels;
    for (const auto& r : results) {
        Level& l = levels[r.level];
        l.number = l.level = r.level;
        l.runs.push_back(&r);
    }
    for (auto& [n, l] : levels) {
        std::vector<double> times;
        double played = 0, score = 0;
        std::array<double, Bot::kLanes> laneFrames{};
        for (const auto* r : l.runs) {
            times.push_back(r->time);
            played += r->time;
            score += r->score;
            // The bound is inclusive: a run of exactly 60.0 s counts.
            l.alive60 += r->time >= 60.0 ? 1 : 0;
            l.survived += r->survived ? 1 : 0;
            l.reachedEnd += r->reachedEnd ? 1 : 0;
            l.died += r->died() ? 1 : 0;
            // One run that saw a marker is enough to mark the level.
            l.hasEndMarker = l.hasEndMarker || r->hasEndMarker;
            l.longest = std::max(l.longest, r->time);
            for (std::size_t c = 0; c < kCurrencies; ++c)
                l.meanCoins[c] += r->coins[c];
            for (std::size_t k = 0; k < laneFrames.size(); ++k)
                laneFrames[k] += static_cast<double>(r->laneFrames[k]);
        }
        l.runCount = static_cast<int>(l.runs.size());
        const double count = static_cast<double>(l.runs.size());
        // Until this loop meanCoins holds sums, so the rate must be taken before the division.
        // With 30 coins from 3 runs that lasted 90 s together, the rate is 30 * 60 / 90 = 20 a
        // minute and the mean is 10 a run.
        for (std::size_t c = 0; c < kCurrencies; ++c) {
            l.coinsPerMinute[c] = played > 0 ? l.meanCoins[c] * 60.0 / played : 0.0;
            l.meanCoins[c] /= count;
        }
        // Shares are taken over the frames of the level's runs together, so a long run weighs more
        // than a short one. Without any frames each share stays 0.
        double frames = 0;
        for (double f : laneFrames)
            frames += f;
        for (std::size_t k = 0; k < laneFrames.size(); ++k)
            l.laneShare[k] = frames > 0 ? laneFrames[k] / frames : 0.0;
        l.medianTime = Median(times);
        l.meanScore = score / count;
    }
    return levels;
}

// A plot: axes, grid lines and labels, with `body` drawn in plot coordinates.
struct Plot {
    // The defaults leave a drawing area of 406 by 142 inside the margins. Both maxima are divisors
    // in X and Y and must not be 0.
    double w = 460, h = 180, left = 44, bottom = 28, top = 10, right = 10;
    double xMax = 1, yMax = 1;
    double X(double x) const { return left + (w - left - right) * x / xMax; }
    // SVG counts y downwards, so the value is flipped: with the defaults, 0 lands at 152 and yMax
    // at 10.
    double Y(double y) const { return top + (h - top - bottom) * (1.0 - y / yMax); }
    // The body must have been drawn with X and Y of a plot of the same size and maxima, or it will
    // not match the axes. Labels and body go in as they are, without escaping. With percent, a
    // value axis from 0 to 1 is labelled from 0% to 100%.
    std::string Frame(const std::string& xLabel, const std::string& yLabel, const std::string& body,
                      int xTicks = 5, int yTicks = 4, bool percent = false) const {
        std::ostringstream s;
        s << "<svg viewBox=\"0 0 " << w << ' ' << h << "\" width=\"" << w << "\" height=\"" << h
          << "\" role=\"img\">";
        for (int i = 0; i <= yTicks; ++i) {
            // A small axis needs the decimal in its labels: a yMax of 6 in 4 steps has lines at
            // 1.5 and 4.5.
            const double v = yMax * i / yTicks;
            s << "<line class=\"grid\" x1=\"" << left << "\" x2=\"" << w - right << "\" y1=\""
              << Y(v) << "\" y2=\"" << Y(v) << "\"/><text class=\"tick\" x=\"" << left - 4
              << "\" y=\"" << Y(v) + 4 << "\" text-anchor=\"end\">"
              << (percent ? Num(100 * v, 0) + "%" : Num(v, v < 10 && yMax < 10 ? 1 : 0))
              << "</text>";
        }
        for (int i = 0; i <= xTicks; ++i) {
            const double v = xMax * i / xTicks;
            s << "<text class=\"tick\" x=\"" << X(v) << "\" y=\"" << h - bottom + 14
              << "\" text-anchor=\"middle\">" << Num(v, 0) << "</text>";
        }
        // SVG paints in document order, so the body comes after the grid to lie on top of it.
        s << body << "<text class=\"label\" x=\"" << (left + w - right) / 2 << "\" y=\"" << h - 2
          << "\" text-anchor=\"middle\">" << xLabel << "</text><text class=\"label\" x=\"10\" y=\""
          << (top + h - bottom) / 2 << "\" transform=\"rotate(-90 10 " << (top + h - bottom) / 2
          << ")\" text-anchor=\"middle\">" << yLabel << "</text></svg>";
        return s.str();
    }
};

// The share of runs still alive, a step down at each death: a run that reached the end
// marker or was cut off at the time limit did not die.
std::string Survival(const std::vector<const RunResult*>& runs, const Plot& p,
                     const std::string& cls = "line") {
    // Only deaths make steps, yet the divisor below is the count of all runs, so runs that ended
    // otherwise hold the curve up.
    std::vector<double> times;
    for (const auto* r : runs)
        if (r->died()) times.push_back(r->time);
    std::sort(times.begin(), times.end());
    const double xMax = p.xMax;
    std::ostringstream s;
    s << "<polyline class=\"" << cls << "\" points=\"" << p.X(0) << ',' << p.Y(1);
    const double n = static_cast<double>(runs.size());
    // Two points a death, at the same x, make the vertical step. With 4 runs and deaths at 10 s
    // and 20 s, the curve falls from 1 to 0.75 at 10 and to 0.5 at 20.
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double before = 1.0 - static_cast<double>(i) / n;
        const double after = 1.0 - static_cast<double>(i + 1) / n;
        s << ' ' << p.X(times[i]) << ',' << p.Y(before) << ' ' << p.X(times[i]) << ','
          << p.Y(after);
    }
    // Carries the last share flat to the right edge; with no deaths this gives a level line at 1.
    s << ' ' << p.X(xMax) << ',' << p.Y(1.0 - static_cast<double>(times.size()) / n) << "\"/>";
    return s.str();
}

// Bar i stands for the values from i * binWidth up to the next multiple, and its count shows as a
// tooltip through the title element.
std::string Bars(const std::vector<int>& counts, double binWidth, const std::string& xLabel,
                 const std::string& yLabel) {
    Plot p;
    p.xMax = binWidth * static_cast<double>(counts.size());
    // Starts at 1 so that a histogram without entries still has a yMax it can divide by.
    int most = 1;
    for (int c : counts)
        most = std::max(most, c);
    p.yMax = most;
    std::ostringstream body;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        // One unit off each side leaves a gap of two between neighbours; the width is held to at
        // least 1, since very narrow bins would otherwise come out at zero or below.
        const double x0 = p.X(binWidth * static_cast<double>(i)) + 1;
        const double x1 = p.X(binWidth * static_cast<double>(i + 1)) - 1;
        body << "<rect class=\"bar\" x=\"" << x0 << "\" y=\"" << p.Y(counts[i]) << "\" width=\""
             << std::max(1.0, x1 - x0) << "\" height=\"" << p.Y(0) - p.Y(counts[i]) << "\"><title>"
             << counts[i] << "</title></rect>";
    }
    // Up to a highest count of 4, the grid lines fall on whole runs: for 2 they are at 0, 1 and 2.
    return p.Frame(xLabel, yLabel, body.str(), 5, std::min(4, most));
}

std::string Csv(const ReportInput& in) {
    std::ostringstream out;
    // The header and the row loop below list the columns separately, so a new column has to go
    // into both at the same place.
    out << "level,run,seed,skill,seconds,survived,score,reached_end,swipes";
    for (const char* c : kCurrencyNames)
        out << ",coins_" << c;
    out << ",reproduce\n";
    for (const auto& r : in.runs) {
        out << r.level << ',' << r.run << ',' << r.seed << ',' << in.options.skill << ','
            << Num(r.time, 3) << ',' << (r.survived ? 1 : 0) << ',' << r.score << ','
            << (r.reachedEnd ? 1 : 0) << ',' << r.swipes;
        for (auto c : r.coins)
            out << ',' << c;
        out << ",fivelanes balance --levels " << r.level << " --skill " << in.options.skill
            << " --run-seed " << r.seed << " --record run.replay\n";
    }
    return out.str();
}

} // namespace

// Copying a Level into a LevelFigures drops its run pointers, so the result does not depend on the
// vector passed in.
std::vector<LevelFigures> SummariseLevels(const std::vector<RunResult>& runs) {
    std::vector<LevelFigures> out;
    for (const auto& [n, l] : Levels(runs))
        out.push_back(l);
    return out;
}

// Returns false with the reason in error; on success error is left as it was.
bool WriteReport(const ReportInput& in, std::string& error) {
    platform::AtomicFolder folder;
    if (const std::string why = folder.Open(in.options.out, true); !why.empty()) {
        error = "cannot make " + in.options.out.string() + ": " + why;
        return false;
    }
    std::string svg;
    const std::map<int, Level> levels = Levels(in.runs);
    // One time axis for the plots of all levels, so that they can be compared by eye: at least 60
    // s, else the longest run rounded up to a multiple of 30. A longest run of 72 s gives 90.
    double xMax = 60;
    for (const auto& [n, l] : levels)
        xMax = std::max(xMax, std::ceil(l.longest / 30.0) * 30.0);

    std::ostringstream h;
    h << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Five Lanes balance report</title><style>"
         "body{font:14px/1.4 sans-serif;margin:24px;color:#1a1c2c;background:#f4f4f4}"
         "h1,h2{margin:.6em 0 .3em}table{border-collapse:collapse;margin:8px 0}"
         "td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}th{background:#e4e4e4}"
         "td:first-child,th:first-child{text-align:left}.plots{display:flex;flex-wrap:wrap;gap:"
         "12px}"
         "svg{background:#fff;border:1px solid #ccc}.grid{stroke:#e0e0e0}.tick{font-size:10px;"
         "fill:#555}.label{font-size:11px;fill:#333}.line{fill:none;stroke:#3b5dc9;stroke-width:2}"
         ".bar{fill:#e07a1f}.warn{color:#b13e53;font-weight:bold}"
      << LevelColours() << "</style></head><body>";
    h << "<h1>Five Lanes balance report</h1><p>" << in.runs.size() << " bot runs at skill "
      << in.options.skill << " (seed " << in.options.seed << "), " << Num(in.playedSeconds, 0)
      << " s of play in " << Num(in.wallSeconds, 1) << " s of wall time. Each run starts from an "
      << "empty store with the first character"
      << (in.options.powers ? "; the bot plays the shield and the revive" : "")
      << "; a run ends when the character dies, when it reaches a level's end marker (a "
      << "finish, not a death), or when it is cut off at " << Num(in.options.maxSeconds, 0)
      << " s (counted apart, not as a death): ";
    int cut = 0;
    for (const auto& r : in.runs)
        cut += r.survived ? 1 : 0;
    h << cut << " run" << (cut == 1 ? " was" : "s were") << " cut off.</p>";

    // Summary.
    h << "<h2>Levels at a glance</h2><table><tr><th>level</th><th>runs</th><th>median run "
         "(s)</th><th>longest (s)</th><th>alive at 60 s</th><th>mean score</th><th>died</th>"
         "<th>reached the end marker</th><th>cut off</th><th>coins per minute</th></tr>";
    for (const auto& [n, l] : levels) {
        // Currencies at or under 0.005 a minute are left out, so a level that pays nothing has an
        // empty cell.
        std::string coins;
        for (int c = 0; c < kCurrencies; ++c)
            if (l.coinsPerMinute[c] > 0.005)
                coins += (coins.empty() ? "" : ", ") + Num(l.coinsPerMinute[c], 1) + " " +
                         kCurrencyNames[c];
        const bool short10 = l.medianTime < 10.0;
        h << "<tr><td>Level" << n << "</td><td>" << l.runs.size() << "</td><td"
          << (short10 ? " class=\"warn\"" : "") << ">" << Num(l.medianTime) << "</td><td>"
          << Num(l.longest) << "</td><td>"
          << Num(100.0 * l.alive60 / static_cast<double>(l.runs.size()), 0) << "%</td><td>"
          << Num(l.meanScore) << "</td><td>" << l.died << "</td><td>"
          << (l.hasEndMarker ? std::to_string(l.reachedEnd) : std::string("n/a")) << "</td><td>"
          << l.survived << "</td><td>" << coins << "</td></tr>";
    }
    h << "</table>";

    // All survival curves in one plot.
    {
        // yMax keeps its default of 1, which fits shares from 0 to 1.
        Plot p;
        p.w = 720;
        p.h = 260;
        p.xMax = xMax;
        std::string body, legend;
        // Counts positions, not level numbers: it picks the colour class and puts the legend's
        // rows 13 units apart, at 20, 33, 46 and so on.
        int i = 0;
        for (const auto& [n, l] : levels) {
            body += Survival(l.runs, p, "line l" + std::to_string(i % 10));
            legend += "<text class=\"tick\" x=\"" + Num(p.w - 70, 0) + "\" y=\"" +
                      Num(20 + 13 * i, 0) + "\" style=\"fill:currentColor\"><tspan class=\"l" +
                      std::to_string(i % 10) + "\">&#9644;</tspan> Level" + std::to_string(n) +
                      "</text>";
            ++i;
        }
        // The legend travels in the body, so the separate picture has it too. That copy is cut out
        // of this text by position: it relies on the text starting with the svg tag and on the
        // first closing bracket ending that tag. It adds the namespace, which a file of its own
        // needs and SVG inside HTML does not.
        const std::string plot = p.Frame("level time (s)", "alive", body + legend, 6, 4, true);
        h << "<h2>Share of runs alive against level time</h2>" << plot;
        // The same plot as a picture of its own, for docs/balance.md and level notes.
        svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"" + plot.substr(4, plot.find('>') - 4) +
              " style=\"background:#fff\"><style>" + kPlotCss + LevelColours() + "</style>" +
              plot.substr(plot.find('>') + 1);
    }

    // Per level.
    for (const auto& [n, l] : levels) {
        // With an axis of 90 s there are 18 bars of 5 s.
        std::vector<int> deaths(static_cast<std::size_t>(std::ceil(xMax / kBin)), 0);
        int bestScore = 0;
        for (const auto* r : l.runs)
            bestScore = std::max(bestScore, r->score);
        const int scoreBins = 12;
        // The added 1 keeps the best score inside the last bar. For a best of 24, the width is
        // ceil(25 / 12) = 3 and the score falls in bar 8; without it the width would be 2 and 24 /
        // 2 = 12 would lie past bar 11.
        const double scoreBin = std::max(1.0, std::ceil((bestScore + 1) / double(scoreBins)));
        std::vector<int> scores(scoreBins, 0);
        for (const auto* r : l.runs) {
            // A death exactly at the end of the axis, such as 90 s on an axis of 90, would give
            // index 18 of 18 bars, so it is held to the last one.
            if (r->died())
                ++deaths[std::min(deaths.size() - 1, static_cast<std::size_t>(r->time / kBin))];
            ++scores[std::min<std::size_t>(scoreBins - 1,
                                           static_cast<std::size_t>(r->score / scoreBin))];
        }
        // Where runs end most often.
        std::vector<std::size_t> order(deaths.size());
        // Sorts indices rather than the counts, because Bars needs the counts in order of time.
        // Ties may come out in any order, as std::sort is not stable.
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return deaths[a] > deaths[b]; });
        std::string worst;
        // At most three ranges, and none without a death: 4 deaths in bar 3 are named as 15 to 20
        // s with 4 runs.
        for (std::size_t k = 0; k < 3 && k < order.size() && deaths[order[k]] > 0; ++k)
            worst += (worst.empty() ? "" : ", ") + Num(order[k] * kBin, 0) + "–" +
                     Num((order[k] + 1) * kBin, 0) + " s (" + std::to_string(deaths[order[k]]) +
                     " runs)";
        Plot p;
        p.xMax = xMax;
        h << "<h2>Level" << n << "</h2><p>Median run " << Num(l.medianTime) << " s; runs end most "
          << "often at " << (worst.empty() ? "no time (every run survived)" : worst) << ".";
        if (l.hasEndMarker)
            h << " Runs that reached the end marker: " << l.reachedEnd << " of " << l.runs.size()
              << " (" << Num(100.0 * l.reachedEnd / static_cast<double>(l.runs.size()), 0)
              << " %) at skill " << in.options.skill << ".";
        h << "</p><div class=\"plots\">"
          << p.Frame("level time (s)", "alive", Survival(l.runs, p), 6, 4, true)
          << Bars(deaths, kBin, "time of death (s)", "runs")
          << Bars(scores, scoreBin, "score", "runs") << "</div><table><tr><th>currency</th>"
          << "<th>per run</th><th>per minute</th></tr>";
        for (int c = 0; c < kCurrencies; ++c)
            if (l.meanCoins[c] > 0.0)
                h << "<tr><td>" << kCurrencyNames[c] << "</td><td>" << Num(l.meanCoins[c], 2)
                  << "</td><td>" << Num(l.coinsPerMinute[c], 2) << "</td></tr>";
        h << "</table><p>Time in each lane, bottom to top:";
        for (std::size_t k = 0; k < l.laneShare.size(); ++k)
            h << (k == 0 ? " " : ", ") << Num(100.0 * l.laneShare[k], 0) << " %";
        h << ".</p>";
    }

    // Economy.
    h << "<h2>Economy: runs needed to afford each item</h2><p>For each item, the level that "
         "pays its currency best and how many runs of that level buy it at this skill "
         "(counting the death screen's award).</p><table><tr><th>item</th><th>kind</th>"
         "<th>price</th><th>best paid by</th><th>per run there</th><th>runs</th></tr>";
    for (const auto& item : in.items) {
        // Stays null only when there are no levels. The comparison is strict, so of equally good
        // levels the lowest is kept; the first level is taken even if it pays nothing, which is
        // why the row tests per before it names a level.
        const Level* best = nullptr;
        for (const auto& [n, l] : levels)
            if (best == nullptr || l.meanCoins[item.currency] > best->meanCoins[item.currency])
                best = &l;
        const double per = best ? best->meanCoins[item.currency] : 0.0;
        // Rounded up, since part of a run cannot be played: a price of 100 at 7.5 a run takes 14.
        // The -1 marks a currency that no level paid, shown as never.
        const double runs = per > 0 ? std::ceil(item.price / per) : -1;
        h << "<tr><td>" << Escape(item.name) << "</td><td>" << item.kind << "</td><td>"
          << item.price << ' ' << kCurrencyNames[item.currency] << "</td><td>"
          << (per > 0 ? "Level" + std::to_string(best->number) : "none") << "</td><td>"
          << Num(per, 2) << "</td><td" << (runs < 0 || runs > 36 ? " class=\"warn\"" : "") << ">"
          << (runs < 0 ? "never" : Num(runs, 0)) << "</td></tr>";
    }
    h << "</table><p>Rows of <code>runs.csv</code> give each run's seed and the command that "
         "plays it again and writes its replay.</p></body></html>\n";

    // One set: the page goes in place last, so whoever opens a new page finds the CSV and
    // the plot of the same runs beside it; a failure while writing changes none of them.
    std::vector<std::pair<std::string, std::string>> files = {{"runs.csv", Csv(in)}};
    if (!svg.empty()) files.emplace_back("survival.svg", std::move(svg));
    files.emplace_back("report.html", h.str());
    if (const std::string why = folder.ReplaceSet(files); !why.empty()) {
        error = "cannot write the report in " + in.options.out.string() + ": " + why;
        return false;
    }
    return true;
}

} // namespace balance
