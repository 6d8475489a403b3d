/*
 * Decodes sprite sheets from the asset folders, adds the sheets made in code and finds them by
 * name. A load lists its files on construction, Step decodes them in batches, and Take finishes
 * the rest and moves the result into the bank. Take then adds the silhouettes, the white pixel and
 * the font, sorts everything by name, and only then resolves indexes between sheets. Lookups are
 * binary searches that rely on that order, and an index is only good until the next Take.
 */
#include "platform/render/SpriteBank.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/render/SpriteDecode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

// With 4 frames at 10 fps, 0.65 seconds gives n = 6: a looping sheet shows frame 6 mod 4 = 2, any
// other stays on its last frame, 3. The negated comparisons also send NaN to frame 0.
int SpriteSheet::FrameAt(double seconds) const {
    const int count = static_cast<int>(frames.size());
    if (count <= 1 || !(fps > 0.0f) || !(seconds > 0.0)) return 0;
    const double n = std::floor(seconds * static_cast<double>(fps));
    if (!std::isfinite(n)) return loop ? 0 : count - 1;
    // The range is checked while n is still a double, because casting a value too large for an int
    // is undefined.
    if (!loop) return n >= count - 1 ? count - 1 : static_cast<int>(n);
    return static_cast<int>(std::fmod(n, static_cast<double>(count)));
}

namespace {

// Every sprite file of the folders by name; an earlier folder's file wins, as lookups do.
std::map<std::string, fs::path> SpriteFiles(const AssetLibrary& assets) {
    std::map<std::string, fs::path> files;
    for (const auto& dir : assets.folders()) {
        std::error_code ec;
        fs::directory_iterator it(dir / "sprites", ec), end;
        // A folder whose sprites cannot be listed is passed over without an error.
        if (ec) continue;
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            const fs::path& p = it->path();
            if (p.extension() != ".json" || !it->is_regular_file(ec)) continue;
            // emplace leaves an existing key alone, which is what makes the earlier folder win.
            files.emplace(p.stem().string(), p);
        }
    }
    return files;
}

// Only the colour bytes turn white; every fourth byte, the alpha, is kept, so the shape survives.
SpriteSheet Silhouette(const SpriteSheet& sheet) {
    SpriteSheet white = sheet;
    white.name = sheet.name + SpriteBank::kFlashSuffix;
    white.flash = -1;
    for (auto& frame : white.frames)
        for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
            frame[i] = frame[i + 1] = frame[i + 2] = 255;
    return white;
}

} // namespace

bool SpriteBank::Load(const AssetLibrary& assets, std::string_view paletteVariant,
                      std::vector<LoadError>& errors) {
    return LoadSome(assets, paletteVariant, nullptr, errors);
}

bool SpriteBank::LoadOnly(const AssetLibrary& assets, std::string_view paletteVariant,
                          const std::set<std::string>& names, std::vector<LoadError>& errors) {
    return LoadSome(assets, paletteVariant, &names, errors);
}

// A null `only` takes every file. An empty set takes none, yet Take still adds the white pixel and
// tries the font.
bool SpriteBank::LoadSome(const AssetLibrary& assets, std::string_view paletteVariant,
                          const std::set<std::string>* only, std::vector<LoadError>& errors) {
    SpriteBankLoad load(assets, paletteVariant, only);
    return Take(load, errors);
}

struct SpriteBankLoad::State {
    State(const AssetLibrary& a, std::string_view v)
        : assets(a), variant(v), lookup(FolderPalettes(a, palettes)) {}
    // Held by reference, so the library must outlive the load.
    const AssetLibrary& assets;
    std::string variant;
    // Must stay declared above `lookup`: members are constructed in declaration order, and the
    // lookup's initialiser uses this cache.
    PaletteCache palettes;
    PaletteLookup lookup; // points into `palettes`: the state never moves
    std::vector<std::pair<std::string, fs::path>> files; // in name order
    std::size_t next = 0;
    std::size_t pixels = 0;
    std::size_t problems = 0;
    std::vector<SpriteSheet> sheets;
};

SpriteBankLoad::SpriteBankLoad(const AssetLibrary& assets, std::string_view paletteVariant,
                               const std::set<std::string>* only)
    : state_(std::make_unique<State>(assets, paletteVariant)) {
    // `only` is read here and not kept, so the caller's set need not outlive the constructor.
    for (auto& [name, file] : SpriteFiles(assets))
        if (only == nullptr || only->count(name) != 0) state_->files.emplace_back(name, file);
}

// Defaulted here, where State is a complete type, as unique_ptr needs in order to delete it.
SpriteBankLoad::~SpriteBankLoad() = default;
SpriteBankLoad::SpriteBankLoad(SpriteBankLoad&&) noexcept = default;
SpriteBankLoad& SpriteBankLoad::operator=(SpriteBankLoad&&) noexcept = default;

bool SpriteBankLoad::done() const {
    return state_->next >= state_->files.size();
}

// Handles at least one file even when `files` is 0, so a loop that calls it until it returns true
// does end. Files that fail count towards the batch too, and are not tried again.
bool SpriteBankLoad::Step(std::size_t files, std::vector<LoadError>& errors) {
    State& s = *state_;
    for (std::size_t n = 0; s.next < s.files.size() && (n == 0 || n < files); ++n) {
        const auto& [name, file] = s.files[s.next++];
        json j;
        std::string error;
        SpriteSheet sheet;
        sheet.name = name;
        if (!AssetLibrary::ReadJson(file, j, error) ||
            !DecodeSprite(j, s.lookup, s.variant, sheet, error)) {
            errors.push_back({file.string() + ": " + error});
            ++s.problems;
            continue;
        }
        // Each sprite is held twice: its colours and its hit-flash silhouette.
        const std::size_t sheetPixels = 2 * static_cast<std::size_t>(sheet.width) *
                                        static_cast<std::size_t>(sheet.height) *
                                        sheet.frames.size();
        // A sheet that would pass the limit is dropped without adding to the total, so a smaller
        // one later in name order can still fit. A 32 by 32 sprite with 4 frames counts as 2 * 32
        // * 32 * 4 = 8192 pixels.
        if (s.pixels + sheetPixels > SpriteBank::kMaxBankPixels) {
            errors.push_back({file.string() + ": with the sprites before it, more than the " +
                              std::to_string(SpriteBank::kMaxBankPixels) +
                              " pixels the game decodes in all; not decoded"});
            ++s.problems;
            continue;
        }
        s.pixels += sheetPixels;
        s.sheets.push_back(std::move(sheet));
    }
    return done();
}

// Works on a load at any stage, stepped or not. It replaces the bank's sheets even when errors are
// reported, and leaves the load without any.
bool SpriteBank::Take(SpriteBankLoad& load, std::vector<LoadError>& errors) {
    const std::size_t errorsBefore = errors.size();
    while (!load.Step(std::numeric_limits<std::size_t>::max(), errors)) {
    }
    SpriteBankLoad::State& s = *load.state_;
    const AssetLibrary& assets = s.assets;
    sheets_ = std::move(s.sheets);
    s.sheets.clear();
    font_ = {};
    white_ = -1;
    variant_ = s.variant;
    ++generation_;

    // The variant must exist in some palette, or the colour-blind option would silently
    // do nothing.
    if (!variant_.empty()) {
        bool known = false;
        for (const auto& [name, p] : s.palettes)
            known = known || p.variants.count(variant_) > 0;
        if (!known)
            errors.push_back({"palettes: no palette has a variant named \"" + variant_ + "\""});
    }

    // The count is fixed first because the loop appends to the vector it reads; otherwise
    // silhouettes would get silhouettes of their own.
    const std::size_t fileSheets = sheets_.size();
    for (std::size_t i = 0; i < fileSheets; ++i)
        sheets_.push_back(Silhouette(sheets_[i]));

    SpriteSheet white;
    white.name = kWhiteName;
    white.width = white.height = 1;
    white.frames.assign(1, std::vector<std::uint8_t>{255, 255, 255, 255});
    sheets_.push_back(std::move(white));

    if (const auto file = assets.Find("fonts/game.json")) {
        json j;
        std::string error;
        SpriteSheet sheet;
        sheet.name = kFontName;
        if (!AssetLibrary::ReadJson(*file, j, error) || !DecodeFont(j, font_, sheet, error)) {
            errors.push_back({file->string() + ": " + error});
            font_ = {};
        } else {
            sheets_.push_back(std::move(sheet));
        }
    } else {
        // Made in place: g++ 12 at -O3 warns falsely of a copy out of bounds when the
        // error is built from the literal and then moved in.
        errors.emplace_back().message = "fonts/game.json: missing from every asset folder";
    }

    // Every index below comes from Find, so this sort has to come first, and nothing may be added
    // or reordered after it.
    std::sort(sheets_.begin(), sheets_.end(),
              [](const SpriteSheet& a, const SpriteSheet& b) { return a.name < b.name; });
    for (auto& sheet : sheets_)
        sheet.flash = -1;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        const std::string& n = sheets_[i].name;
        if (n.front() == '@') continue;
        sheets_[i].flash = Find(n + kFlashSuffix);
    }
    white_ = Find(kWhiteName);
    font_.sheet = font_.height > 0 ? Find(kFontName) : -1;
    // `problems` covers failures from earlier Step calls, whose messages may have been in `errors`
    // before this call or gone to another list.
    return s.problems == 0 && errors.size() == errorsBefore;
}

bool SpriteBank::LoadNamed(AssetLibrary& assets, std::string_view paletteVariant,
                           const std::set<std::string>& alsoNamed, std::vector<LoadError>& errors) {
    // A scene that does not load reports itself when the game loads it.
    std::vector<LoadError> sceneErrors;
    for (const std::string& scene : assets.BuildScenes(&sceneErrors))
        assets.Scene(scene, sceneErrors);
    // Read after the scenes are loaded, so names that loading adds are included. The count is the
    // library's own, without `alsoNamed`, because HoldsNamed compares it with the library's count.
    named_ = assets.NamedSprites();
    namedSeen_ = assets.NamedSpriteCount();
    holds_ = true;
    named_.insert(alsoNamed.begin(), alsoNamed.end());
    return LoadSome(assets, paletteVariant, &named_, errors);
}

// Names are compared again only when the library's count has changed; otherwise the last answer
// stands. It checks the names asked for, not the sheets decoded, so a sprite whose file failed
// still counts as held.
bool SpriteBank::HoldsNamed(const AssetLibrary& assets) const {
    if (assets.NamedSpriteCount() == namedSeen_) return holds_;
    namedSeen_ = assets.NamedSpriteCount();
    holds_ = true;
    for (const std::string& name : assets.NamedSprites())
        holds_ = holds_ && named_.count(name) != 0;
    return holds_;
}

int SpriteBank::Find(std::string_view name) const {
    auto it = std::lower_bound(sheets_.begin(), sheets_.end(), name,
                               [](const SpriteSheet& s, std::string_view n) { return s.name < n; });
    if (it == sheets_.end() || it->name != name) return -1;
    return static_cast<int>(it - sheets_.begin());
}

// The index cached in the sprite is trusted only if the sheet there still bears its name, since a
// reload can shift the order. A miss stores -1, so a missing name is searched for on each call.
int SpriteBank::Find(const Sprite& sprite) const {
    const int cached = sprite.bankIndex;
    if (cached >= 0 && static_cast<std::size_t>(cached) < sheets_.size() &&
        sheets_[static_cast<std::size_t>(cached)].name == sprite.name)
        return cached;
    return sprite.bankIndex = Find(std::string_view(sprite.name));
}

} // namespace platform
