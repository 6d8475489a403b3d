/*
 * Checks the way from JSON text to pixels in two layers. The plain tests decode palettes, sprites
 * and fonts straight from literals, with a lookup that knows one palette, and compare sizes,
 * colours and error messages. The SpriteBankTest cases write files into the fixture's folder and
 * load them through the engine's assets into a bank, checking which sprites it holds, when its
 * generation changes and which file an error names. Bad input is expected to return false with a
 * message that gives the place and the fault.
 */
#include "DrawFixture.h"

#include "platform/render/SpriteDecode.h"

#include <nlohmann/json.hpp>

#include <set>

namespace testing_engine {
namespace {

using nlohmann::json;
using platform::Palette;
using platform::SpriteSheet;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One palette, "p": k black, w white, r red (blue in the "deuteranopia" variant).
const Palette& TestPalette() {
    // Static, because the lookup hands out a pointer to it that must stay valid after the call
    // returns.
    static const Palette p = [] {
        Palette out;
        std::string error;
        EXPECT_TRUE(platform::DecodePalette(
            json::parse(R"({"colors": {"k": "#000000", "w": "#ffffff", "r": "#ff000080"},
                            "variants": {"deuteranopia": {"r": "#0000ff"}}})"),
            out, error))
            << error;
        return out;
    }();
    return p;
}

platform::PaletteLookup Lookup() {
    // Follows the contract the decoder relies on: a palette, or null with the reason in `error`.
    // The decoder puts "palette: " before that reason, as the UnknownPalette case expects.
    return [](std::string_view name, std::string& error) -> const Palette* {
        if (name == "p") return &TestPalette();
        error = "no palette named \"" + std::string(name) + "\"";
        return nullptr;
    };
}

// A bad description and what the error says about it (the place and the fault).
struct BadCase {
    // Also becomes part of the test's name in GoogleTest, so it must be unique within its table
    // and use only letters and digits.
    const char* name;
    const char* description;
    const char* message;
};

class BadSpriteTest : public ::testing::TestWithParam<BadCase> {};

// Each description is valid JSON, so a failure comes from the decoder's own checks and not from
// the parser, which would throw.
TEST_P(BadSpriteTest, NamesThePlaceAndTheFault) {
    SpriteSheet sheet;
    std::string error;
    EXPECT_FALSE(
        platform::DecodeSprite(json::parse(GetParam().description), Lookup(), "", sheet, error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
}

// Rows and columns in messages count from 1, frames from 0: the 'x' in ["kw", "kx"] is at row 2
// column 2, and the 'q' in the second frame is in frames[1] at row 1 column 1. Sizes read width by
// height, so ["kkk"] is 3x1. The slice [2, 0, 2, 0] fails because its left and right borders need
// 2 + 2 = 4 pixels of a frame 3 wide.
INSTANTIATE_TEST_SUITE_P(
    Sprites, BadSpriteTest,
    ::testing::Values(
        BadCase{"RowOfTheWrongLength", R"({"palette": "p", "grid": ["kk", "k", "kk"]})",
                "grid row 2: 1 pixels, expected 2 as in row 1"},
        BadCase{"CharacterNotInThePalette", R"({"palette": "p", "grid": ["kw", "kx"]})",
                "grid row 2 column 2: 'x' is not in the palette"},
        BadCase{"CharacterInALaterFrame", R"({"palette": "p", "frames": [["k"], ["q"]]})",
                "frames[1] row 1 column 1: 'q' is not in the palette"},
        BadCase{"ZeroFrames", R"({"palette": "p", "frames": []})", "frames: expected a non-empty"},
        BadCase{"EmptyGrid", R"({"palette": "p", "grid": []})", "grid: expected a non-empty"},
        BadCase{"FramesOfDifferentSizes", R"({"palette": "p", "frames": [["kk"], ["kkk"]]})",
                "frames[1]: 3x1 pixels, expected 2x1 as frames[0]"},
        BadCase{"NegativeFps", R"({"palette": "p", "grid": ["k"], "fps": -1})", "fps:"},
        BadCase{"NegativePpu", R"({"palette": "p", "grid": ["k"], "ppu": -75})", "ppu:"},
        BadCase{"ZeroPpu", R"({"palette": "p", "grid": ["k"], "ppu": 0})", "ppu:"},
        BadCase{"PivotOutside", R"({"palette": "p", "grid": ["k"], "pivot": [0.5, 1.5]})",
                "pivot:"},
        BadCase{"NegativeSlice", R"({"palette": "p", "grid": ["kkk"], "slice": [1, -1, 1, 0]})",
                "slice: expected [left, top, right, bottom]"},
        BadCase{"SliceWiderThanTheFrame",
                R"({"palette": "p", "grid": ["kkk"], "slice": [2, 0, 2, 0]})",
                "slice: borders wider or taller than the 3x1 frame"},
        BadCase{"UnknownPalette", R"({"palette": "nope", "grid": ["k"]})",
                "palette: no palette named \"nope\""},
        BadCase{"UnknownKey", R"({"palette": "p", "grid": ["k"], "fsp": 3})",
                "\"fsp\": unknown key"},
        BadCase{"GridAndFrames", R"({"palette": "p", "grid": ["k"], "frames": [["k"]]})",
                "either \"grid\""},
        BadCase{"BadColour", R"({"grid": ["a"], "colors": {"a": "red"}})", "colors.a: expected"},
        BadCase{"LongColourKey", R"({"grid": ["a"], "colors": {"ab": "#ffffff"}})",
                "\"ab\" is not one printable character"},
        BadCase{"UnknownShape", R"({"shape": "blob", "color": "#ffffff"})",
                "shape: expected one of"},
        BadCase{"ShapeSizeNotWhole", R"({"shape": "box", "size": [2.5, 4]})", "size:"},
        BadCase{"NotAnObject", R"([1, 2])", "expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

class BadPaletteTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPaletteTest, NamesThePlaceAndTheFault) {
    Palette p;
    std::string error;
    EXPECT_FALSE(platform::DecodePalette(json::parse(GetParam().description), p, error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
}

// '.' is kept for transparent pixels, so a palette can't give it a colour. A variant may only
// replace colours that the palette already has, which is why 'z' is refused, and an error inside a
// variant names the variant as well as the key.
INSTANTIATE_TEST_SUITE_P(
    Palettes, BadPaletteTest,
    ::testing::Values(
        BadCase{"NoColors", R"({"variants": {}})", "colors: missing"},
        BadCase{"DotIsTransparent", R"({"colors": {".": "#000000"}})", "other than '.'"},
        BadCase{"VariantOfAnUnknownColour",
                R"({"colors": {"k": "#000000"}, "variants": {"tritanopia": {"z": "#ffffff"}}})",
                "variants.tritanopia: 'z' is not one of the palette's colours"},
        BadCase{"BadVariantColour",
                R"({"colors": {"k": "#000000"}, "variants": {"protanopia": {"k": "#12"}}})",
                "variants.protanopia.k: expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns a JSON object as text, with a 2x2 glyph for each printable ASCII character but
// `missing`. Passing '\0' leaves none out, since the loop starts at 0x20. `extra` is one more
// member, already written as JSON.
std::string GlyphsExcept(char missing, const std::string& extra = "") {
    json glyphs = json::object();
    // Ends at 0x7e, the last printable character; 0x7f is a control character.
    for (char c = 0x20; c < 0x7f; ++c)
        if (c != missing) glyphs[std::string(1, c)] = {"#.", "##"};
    std::string text = glyphs.dump();
    // Cuts off the closing brace, adds the member after a comma and closes the object again.
    if (!extra.empty()) text = text.substr(0, text.size() - 1) + "," + extra + "}";
    return text;
}

class BadFontTest : public ::testing::TestWithParam<BadCase> {};

// The descriptions hold bare words in place of long glyph tables, so they are not JSON until the
// words are replaced, and that has to happen before the parse. The search is case-sensitive, so
// GLYPHS does not match the "glyphs" key.
TEST_P(BadFontTest, NamesThePlaceAndTheFault) {
    platform::Font font;
    SpriteSheet sheet;
    std::string error;
    std::string text = GetParam().description;
    const auto at = text.find("GLYPHS");
    // The count is the length of the word replaced: 6 for GLYPHS, 4 for NO_Q and TALL.
    if (at != std::string::npos) text.replace(at, 6, GlyphsExcept('\0'));
    const auto missing = text.find("NO_Q");
    if (missing != std::string::npos) text.replace(missing, 4, GlyphsExcept('q'));
    // Adds one accented glyph of three rows to a table whose others have two, so with a height of
    // 2 only that glyph is at fault.
    const auto tall = text.find("TALL");
    if (tall != std::string::npos)
        text.replace(tall, 4, GlyphsExcept('\0', R"("\u00e9": ["#", "#", "#"])"));
    EXPECT_FALSE(platform::DecodeFont(json::parse(text), font, sheet, error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
}

// The generated glyphs have two rows, so a height of 2 lets a case reach the later checks, while a
// height of 3 gives "2 rows, expected 3". InkOtherThanHash lacks nearly all of ASCII, yet the bad
// pixel is what its error must name.
INSTANTIATE_TEST_SUITE_P(
    Fonts, BadFontTest,
    ::testing::Values(
        BadCase{"MissingHeight", R"({"glyphs": GLYPHS})", "height: missing"},
        BadCase{"ZeroHeight", R"({"height": 0, "glyphs": GLYPHS})", "height:"},
        BadCase{"WrongRowCount", R"({"height": 3, "glyphs": GLYPHS})",
                "2 rows, expected 3 (the font's height)"},
        BadCase{"MissingAscii", R"({"height": 2, "glyphs": NO_Q})", "no glyph for 'q'"},
        BadCase{"GlyphOfAnotherHeight", R"({"height": 2, "glyphs": TALL})",
                "glyphs.\u00e9: 3 rows, expected 2"},
        BadCase{"FallbackWithoutGlyph", R"({"height": 2, "fallback": "\u00e9", "glyphs": GLYPHS})",
                "fallback: no glyph"},
        BadCase{"InkOtherThanHash", R"({"height": 1, "glyphs": {"A": ["#x"]}})",
                "glyphs.A row 1 column 2: 'x' is neither"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteDecode, GridsTakeThePaletteItsVariantAndTheirOwnColours) {
    // Uses two sources of colour in one grid: k, r and w come from the palette, g from the sprite
    // itself.
    const json j = json::parse(R"({"palette": "p", "colors": {"g": "#00ff00"}, "ppu": 75,
        "pivot": [0.5, 0], "slice": [1, 0, 1, 0], "grid": ["kr.", "wgr"]})");
    SpriteSheet normal, variant;
    std::string error;
    ASSERT_TRUE(platform::DecodeSprite(j, Lookup(), "", normal, error)) << error;
    ASSERT_TRUE(platform::DecodeSprite(j, Lookup(), "deuteranopia", variant, error)) << error;
    EXPECT_EQ(normal.width, 3);
    EXPECT_EQ(normal.height, 2);
    EXPECT_EQ(normal.pixelsPerUnit, 75.0f);
    EXPECT_EQ(normal.pivot, (platform::Vec2{0.5f, 0.0f}));
    EXPECT_TRUE(normal.nineSlice());
    auto pixel = [](const SpriteSheet& s, int x, int y) {
        const auto& f = s.frames[0];
        // Pixels are stored row by row from the top, four bytes each in the order red, green,
        // blue, alpha. In this sheet, 3 wide, pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
        const std::size_t i = static_cast<std::size_t>(y * s.width + x) * 4;
        return std::vector<int>{f[i], f[i + 1], f[i + 2], f[i + 3]};
    };
    EXPECT_THAT(pixel(normal, 0, 0), ElementsAre(0, 0, 0, 255));
    // The last two digits are the alpha, and hex 80 is 128; a colour with six digits gets 255.
    EXPECT_THAT(pixel(normal, 1, 0), ElementsAre(255, 0, 0, 128)); // "#ff000080"
    EXPECT_THAT(pixel(normal, 2, 0), ElementsAre(0, 0, 0, 0));     // '.'
    EXPECT_THAT(pixel(normal, 1, 1), ElementsAre(0, 255, 0, 255));
    // The variant replaces the whole colour, alpha included: "#0000ff" is opaque although the red
    // it stands in for is half transparent.
    EXPECT_THAT(pixel(variant, 1, 0), ElementsAre(0, 0, 255, 255)); // the variant's red
    EXPECT_THAT(pixel(variant, 0, 0), ElementsAre(0, 0, 0, 255));   // untouched by it
}

TEST(SpriteDecode, AnimationsHoldOrLoop) {
    SpriteSheet s;
    std::string error;
    ASSERT_TRUE(platform::DecodeSprite(
        json::parse(R"({"palette": "p", "fps": 4, "frames": [["k"], ["w"], ["r"]]})"), Lookup(), "",
        s, error));
    EXPECT_EQ(s.frames.size(), 3u);
    EXPECT_TRUE(s.loop);
    // At 4 frames a second each frame lasts 0.25 seconds. 0.26 is in step 1, and 0.76 is in step
    // 3, which wraps to 3 mod 3 = 0 in a loop but holds on frame 2 without one.
    EXPECT_EQ(s.FrameAt(0.0), 0);
    EXPECT_EQ(s.FrameAt(0.26), 1);
    EXPECT_EQ(s.FrameAt(0.76), 0); // the fourth step wraps
    s.loop = false;
    EXPECT_EQ(s.FrameAt(0.76), 2);
    // A billion seconds is four billion steps, more than an int holds, so the step has to be
    // limited before it is narrowed.
    EXPECT_EQ(s.FrameAt(1e9), 2);
}

TEST(SpriteDecode, ShapesOfTheFixturesStillDecode) {
    for (const char* shape : {"circle", "box", "rect", "triangle", "star", "heart", "diamond"}) {
        SpriteSheet s;
        std::string error;
        // The sides differ, so a shape decoded with width and height swapped would fail the size
        // checks below.
        ASSERT_TRUE(
            platform::DecodeSprite(json{{"shape", shape}, {"color", "#ffee58"}, {"size", {12, 10}}},
                                   Lookup(), "", s, error))
            << shape << ": " << error;
        EXPECT_EQ(s.width, 12);
        EXPECT_EQ(s.height, 10);
        int opaque = 0;
        // Starts at the first alpha byte and moves one pixel at a time. More than 12 of the 120
        // pixels must be visible, so a blank or nearly blank shape fails without fixing its exact
        // outline.
        for (std::size_t i = 3; i < s.frames[0].size(); i += 4)
            opaque += s.frames[0][i] != 0;
        EXPECT_GT(opaque, 12) << shape;
    }
}

using SpriteBankTest = DrawTest;

TEST_F(SpriteBankTest, TheGameSpritesAndFontDecode) {
    // The built-in folder: every sprite the game ships and its font.
    engine->assets().AddFolder(FIVELANES_ASSETS_DIR);
    std::vector<platform::LoadError> errors;
    EXPECT_TRUE(bank.Load(engine->assets(), "", errors))
        << (errors.empty() ? "" : errors[0].message);
    EXPECT_GE(bank.font().sheet, 0);
    // The cast keeps the argument the unsigned character code that the lookup takes, and the range
    // matches the characters a font must have.
    for (char c = 0x20; c < 0x7f; ++c)
        EXPECT_NE(bank.font().Find(static_cast<unsigned char>(c)), nullptr) << c;
    // Each colour-blind variant decodes too, into a new generation for the atlas.
    const auto before = bank.generation();
    for (const char* variant : {"deuteranopia", "protanopia", "tritanopia"}) {
        errors.clear();
        EXPECT_TRUE(bank.Load(engine->assets(), variant, errors))
            << variant << ": " << (errors.empty() ? "" : errors[0].message);
    }
    // Each load that succeeds raises the generation by exactly one, so three variants raise it by
    // three.
    EXPECT_EQ(bank.generation(), before + 3);
    errors.clear();
    // A variant that no palette has is an error, not a quiet fall back to the normal colours.
    EXPECT_FALSE(bank.Load(engine->assets(), "sepia", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0].message, HasSubstr("no palette has a variant named \"sepia\""));
}

// The same bad file is met twice, on different terms: the scene that names it must not load at
// all, and its error names the object as well as the file, while the bank returns false but still
// fills itself with the sprites that decode.
TEST_F(SpriteBankTest, ABadSpriteFailsTheSceneThatNamesIt) {
    Write("sprites/broken.json", R"({"palette": "test", "grid": ["kk", "kz"]})");
    Write("scenes/Main.json", R"({"objects": [{"name": "Thing",
        "components": [{"type": "SpriteRenderer", "sprite": "broken"}]}]})");
    std::vector<platform::LoadError> errors;
    EXPECT_FALSE(engine->LoadSceneNow("Main", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0].message, HasSubstr("Thing"));
    EXPECT_THAT(errors[0].message,
                HasSubstr("broken.json: grid row 2 column 2: 'z' is not in the palette"));
    // The bank reports the same file, and keeps the good sprites.
    errors.clear();
    EXPECT_FALSE(bank.Load(engine->assets(), "", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("broken.json: grid row 2"));
    EXPECT_GE(bank.Find("bar"), 0);
    EXPECT_EQ(bank.Find("broken"), -1);
}

TEST_F(SpriteBankTest, AnEarlierFolderWinsAndNamesFindTheirSheets) {
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "sprites");
    std::ofstream(overlay / "sprites" / "bar.json") << R"({"shape": "box", "size": [3, 3]})";
    // The fixture's folder has a "bar" too; the 3 pixel width below shows that the overlay's file
    // was taken.
    engine->assets().AddOverlay(overlay);
    LoadBank();
    const int bar = bank.Find("bar");
    ASSERT_GE(bar, 0);
    EXPECT_EQ(bank.Get(bar).width, 3);
    EXPECT_EQ(bank.Get(bar).name, "bar");
    // An unknown name gives -1, which is not an index, so callers must check before passing it to
    // Get.
    EXPECT_EQ(bank.Find("missing"), -1);
    EXPECT_GE(bank.Get(bar).flash, 0);
    EXPECT_EQ(bank.Get(bank.white()).width, 1);
}

// A bank decoded a few files at a time (a page's frames) is the bank decoded at once:
// every sheet, frame, pixel and silhouette, the font, in a colour-blind variant too, and
// the bank it replaces stays whole until the load is taken.
TEST_F(SpriteBankTest, ADecodeSpreadOverCallsGivesTheSameBank) {
    engine->assets().AddFolder(FIVELANES_ASSETS_DIR);
    for (const char* variant : {"", "tritanopia"}) {
        platform::SpriteBank whole;
        std::vector<platform::LoadError> errors;
        ASSERT_TRUE(whole.Load(engine->assets(), variant, errors));
        // The budgets cover the extremes. With 0 a step must still make progress, or the loop
        // below would never end; with the largest value a single step does all the work.
        for (const std::size_t files : {std::size_t{0}, std::size_t{1}, std::size_t{7},
                                        std::numeric_limits<std::size_t>::max()}) {
            SCOPED_TRACE(std::string(variant) + " " + std::to_string(files));
            platform::SpriteBank bank;
            // The bank starts with a full load, so there is an old state that must stay in place
            // while the new one decodes. It shadows the fixture's bank, which is used again after
            // the loops.
            ASSERT_TRUE(bank.Load(engine->assets(), "", errors));
            const std::size_t before = bank.size();
            platform::SpriteBankLoad load(engine->assets(), variant);
            int calls = 0;
            // Step returns true once nothing is left, so the body runs, and `calls` counts, only
            // for steps that left work over.
            while (!load.Step(files, errors)) {
                ++calls;
                EXPECT_EQ(bank.size(), before); // the old bank, untouched
            }
            // Budgets 0, 1 and 7 must need more than one step and the unlimited one must not; 20
            // is just a number between the two groups.
            EXPECT_EQ(calls > 0, files < 20);
            // Read after the last step, so the difference below belongs to Take alone: a spread
            // load counts as one change, however many steps it took.
            const auto generation = bank.generation();
            EXPECT_TRUE(bank.Take(load, errors));
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(bank.generation(), generation + 1);
            EXPECT_EQ(bank.variant(), variant);
            ASSERT_EQ(bank.size(), whole.size());
            // Sheets are compared index by index, so the order must agree too, not only the
            // content.
            for (std::size_t i = 0; i < bank.size(); ++i) {
                const platform::SpriteSheet& a = bank.Get(static_cast<int>(i));
                const platform::SpriteSheet& b = whole.Get(static_cast<int>(i));
                EXPECT_EQ(a.name, b.name);
                EXPECT_EQ(a.frames, b.frames) << a.name;
                EXPECT_EQ(a.flash, b.flash) << a.name;
                EXPECT_EQ(std::make_pair(a.width, a.height), std::make_pair(b.width, b.height));
            }
            EXPECT_EQ(bank.font().sheet, whole.font().sheet);
            EXPECT_EQ(bank.white(), whole.white());
        }
    }
    // A bad file is reported by the step that meets it, and the taken load says so.
    Write("sprites/broken.json", R"({"palette": "test", "grid": ["kz"]})");
    std::vector<platform::LoadError> errors;
    platform::SpriteBankLoad load(engine->assets(), "");
    while (!load.Step(3, errors)) {
    }
    // The load goes on past the bad file to the end, and the file is reported once, not again by
    // later steps.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("broken.json"));
    // A separate list shows that Take returns false for an error already reported without adding
    // it a second time. The good sprites are taken over all the same.
    std::vector<platform::LoadError> later;
    EXPECT_FALSE(bank.Take(load, later));
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(bank.Find("broken"), -1);
    EXPECT_GE(bank.Find("bar"), 0);
}

// A first picture needs only what its scene names (the scene's load checked each of
// them): those, the font and the white sheet; the full load after it has the rest.
TEST_F(SpriteBankTest, AFirstPictureDecodesOnlyWhatItsSceneNames) {
    Write("scenes/Main.json", R"({"objects": [{"name": "Thing",
        "components": [{"type": "SpriteRenderer", "sprite": "bar"}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    // The names come from the scene just loaded, so the scene must be loaded before this call.
    const std::set<std::string> named = engine->assets().NamedSprites();
    EXPECT_EQ(named, (std::set<std::string>{"bar"}));
    std::vector<platform::LoadError> errors;
    EXPECT_TRUE(bank.LoadOnly(engine->assets(), "", named, errors));
    const int bar = bank.Find("bar");
    ASSERT_GE(bar, 0);
    EXPECT_GE(bank.Get(bar).flash, 0);
    // "panel" is in the folder but not in the scene; the full load below finds it.
    EXPECT_EQ(bank.Find("panel"), -1);
    EXPECT_GE(bank.white(), 0);
    EXPECT_GE(bank.font().sheet, 0);
    const auto partial = bank.generation();
    EXPECT_TRUE(bank.Load(engine->assets(), bank.variant(), errors));
    EXPECT_GE(bank.Find("panel"), 0);
    // Indices and sheets may differ after the full load, so anything built from the partial bank
    // must see a new generation.
    EXPECT_GT(bank.generation(), partial); // the atlas is built again
}

// An overlay's sprite files cost only what the scenes name: a file no scene names is
// never decoded (a broken one fails nothing), and what is named is bounded, one sprite
// and the bank as a whole, with an error that names the file past the bound.
TEST_F(SpriteBankTest, AnOverlayCostsOnlyWhatTheScenesNameAndTheBankIsBounded) {
    std::string objects;
    // One of these has 1024 * 1000 = 1024000 pixels, just under the limit for a single sprite, so
    // only the bank's limit can refuse it. With its silhouette it takes 2048000. Eight take
    // 16384000 of 16777216, and the 393216 left are enough for the panel and the font but not for
    // a ninth.
    for (int i = 0; i < 9; ++i) {
        Write("sprites/big" + std::to_string(i) + ".json",
              R"({"shape": "box", "size": [1024, 1000]})");
        objects += std::string(i ? "," : "") + R"({"name": "Big)" + std::to_string(i) +
                   R"(", "components": [{"type": "SpriteRenderer", "sprite": "big)" +
                   std::to_string(i) + R"("}]})";
    }
    // Fifty sprites at the limit for one sprite would pass the bank's bound many times over if
    // they were decoded.
    for (int i = 0; i < 50; ++i)
        Write("sprites/unused" + std::to_string(i) + ".json",
              R"({"shape": "box", "size": [1024, 1024]})");
    Write("sprites/junk.json", "not a sprite");
    Write("scenes/Main.json", R"({"objects": [)" + objects + "]}");
    std::vector<platform::LoadError> errors;
    // The test has not loaded Main itself, so the bank finds the scene's sprites through the
    // assets. "panel" is passed on its own because no scene names it.
    EXPECT_FALSE(bank.LoadNamed(engine->assets(), "", {"panel"}, errors));
    ASSERT_EQ(errors.size(), 1u) << errors[0].message;
    // Eight of 1024x1000, each with its silhouette, take most of the bank's 2^24 pixels.
    EXPECT_THAT(errors[0].message, HasSubstr("big8.json"));
    EXPECT_THAT(errors[0].message, HasSubstr("16777216 pixels"));
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(bank.Find("big" + std::to_string(i)), 0) << i;
    EXPECT_EQ(bank.Find("big8"), -1);
    EXPECT_EQ(bank.Find("unused0"), -1);
    // Decoding this file would have added a second error above.
    EXPECT_EQ(bank.Find("junk"), -1);
    EXPECT_GE(bank.Find("panel"), 0); // drawn by name by a front end
    EXPECT_EQ(bank.Find("bar"), -1);
    EXPECT_GE(bank.font().sheet, 0);
    // A scene outside the build order, loaded later, names what the bank lacks.
    EXPECT_TRUE(bank.HoldsNamed(engine->assets()));
    Write("scenes/Later.json", R"({"objects": [{"name": "Thing",
        "components": [{"type": "SpriteRenderer", "sprite": "corner"}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Later"));
    // The bank does not follow the scenes by itself: after a scene load, HoldsNamed tells whether
    // LoadNamed has to run again.
    EXPECT_FALSE(bank.HoldsNamed(engine->assets()));
    errors.clear();
    bank.LoadNamed(engine->assets(), "", {"panel"}, errors); // big8 is still past the bound
    EXPECT_GE(bank.Find("corner"), 0);
    // True although big8 is still not in the bank. A sprite that was tried and refused must not
    // count as lacking, or code that loads again whenever this is false would do so without end.
    EXPECT_TRUE(bank.HoldsNamed(engine->assets()));
}

TEST(SpriteDecode, OneSpriteIsBoundedInPixels) {
    // Two frames of 1024x1024: each side is allowed, the pixels together are not.
    std::string row(1024, 'k');
    std::string grid = "[";
    // Builds the JSON array as text, with a comma before each row but the first.
    for (int y = 0; y < 1024; ++y)
        grid += (y ? ",\"" : "\"") + row + "\"";
    grid += "]";
    SpriteSheet sheet;
    std::string error;
    // Each frame has 1024 * 1024 = 1048576 pixels, so the two together have twice the limit.
    EXPECT_FALSE(platform::DecodeSprite(
        json::parse(R"({"palette": "p", "frames": [)" + grid + "," + grid + "]}"), Lookup(), "",
        sheet, error));
    EXPECT_THAT(error, HasSubstr("2 frames of 1024x1024 are 2097152 pixels, more than the "
                                 "1048576 a sprite may have"));
    // One frame alone is exactly at the limit and must pass: the bound is inclusive.
    EXPECT_TRUE(platform::DecodeSprite(json::parse(R"({"palette": "p", "grid": )" + grid + "}"),
                                       Lookup(), "", sheet, error))
        << error;
}

// Each documented bound of a sprite is a bound: the value on it decodes, the next one past
// it is refused with the bound in the message.
TEST(SpriteDecode, ValuesOnTheirBoundsAreTakenAndJustPastThemRefused) {
    // Builds a grid of `n` rows, each `width` pixels of the palette's black.
    const auto rows = [](std::size_t n, std::size_t width) {
        json grid = json::array();
        for (std::size_t i = 0; i < n; ++i)
            grid.push_back(std::string(width, 'k'));
        return grid;
    };
    // The frames have a single pixel each, so 257 of them are far below the pixel limit and only
    // the number of frames can be at fault.
    const auto frames = [&](std::size_t n) {
        json list = json::array();
        for (std::size_t i = 0; i < n; ++i)
            list.push_back(rows(1, 1));
        return json{{"palette", "p"}, {"frames", list}};
    };
    struct Bound {
        const char* name;
        json on, past;
        const char* message;
    };
    // Each pair differs by one step in one dimension, while the others stay well inside their
    // bounds or at them. For the pixels, two frames of 512 rows are 2 * 512 * 1024 = 1048576,
    // exactly the limit, and one more row in each gives 2 * 513 * 1024 = 1050624. Both frames grow
    // together because frames of different sizes are refused with another message.
    const Bound bounds[] = {
        {"rows",
         {{"palette", "p"}, {"grid", rows(1024, 1)}},
         {{"palette", "p"}, {"grid", rows(1025, 1)}},
         "grid: more than 1024 rows"},
        {"row width",
         {{"palette", "p"}, {"grid", rows(1, 1024)}},
         {{"palette", "p"}, {"grid", rows(1, 1025)}},
         "grid row 1: expected 1 to 1024 pixels"},
        {"frames", frames(256), frames(257), "frames: more than 256 frames"},
        {"shape size",
         {{"shape", "box"}, {"size", json::array({1024, 1})}},
         {{"shape", "box"}, {"size", json::array({1025, 1})}},
         "size: expected [width, height] in whole pixels, 1 to 1024"},
        {"pixels",
         {{"palette", "p"}, {"frames", json::array({rows(512, 1024), rows(512, 1024)})}},
         {{"palette", "p"}, {"frames", json::array({rows(513, 1024), rows(513, 1024)})}},
         "2 frames of 1024x513 are 1050624 pixels, more than the 1048576"},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.name);
        SpriteSheet sheet;
        std::string error;
        EXPECT_TRUE(platform::DecodeSprite(b.on, Lookup(), "", sheet, error)) << error;
        // Cleared so that the message checked below can only come from the second decode.
        error.clear();
        EXPECT_FALSE(platform::DecodeSprite(b.past, Lookup(), "", sheet, error));
        EXPECT_THAT(error, HasSubstr(b.message));
    }
}

// Every asset file is read only up to its bound: a scene naming a sprite of 5 MiB fails
// with the file and the bound, and nothing is read past it.
TEST_F(SpriteBankTest, AnAssetFileIsBoundedInSize) {
    // Spaces after the object are legal JSON, and the shape is a valid one of 4x4, so the size of
    // the file is its only fault: 5242880 bytes and more against a bound of 4194304.
    Write("sprites/huge.json", R"({"shape": "box", "size": [4, 4]})" + std::string(5u << 20, ' '));
    Write("scenes/Main.json", R"({"objects": [{"name": "Thing",
        "components": [{"type": "SpriteRenderer", "sprite": "huge"}]}]})");
    std::vector<platform::LoadError> errors;
    EXPECT_FALSE(engine->LoadSceneNow("Main", &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0].message, HasSubstr("huge.json: is larger than the 4 MiB"));
}

} // namespace
} // namespace testing_engine
