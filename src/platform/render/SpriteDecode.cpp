/*
 * Turns the JSON of sprites, palettes and the pixel font into RGBA frames and glyph tables.
 * DecodeSprite either draws a built-in shape or maps the characters of text grids to colours,
 * which it gathers from a palette and from the sprite's own table; both ways end in DecodeCommon,
 * which needs the frame size they have set. The palettes come through a lookup, and FolderPalettes
 * makes one that reads each from the asset folders on first use and keeps it in the caller's
 * cache. DecodeFont lays the glyph grids side by side in a single sheet. The decoders stop at the
 * first fault with a message naming its place, and their output may then be half filled, so a
 * caller must drop it.
 */
#include "platform/render/SpriteDecode.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/scene/FieldCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace platform {

using nlohmann::json;

namespace {

// Pixel art stays small: a bound keeps a modded file from asking for gigabytes.
constexpr std::size_t kMaxSide = 1024;
// Checked before any grid of the list is read. With both sides held to 1024, the pixel count of a
// sprite is at most 1024 * 1024 * 256 = 2^28, so the later product cannot overflow.
constexpr std::size_t kMaxFrames = 256;

std::string Quoted(std::string_view s) {
    // Appended, not `"\"" + std::string(s)`: g++ 12 at -O3 warns falsely of an overflow
    // inside the inlined insert of the concatenation.
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Names a character for an error message: printable ASCII in single quotes, anything else as its
// byte in hex, so a control character or half of a UTF-8 sequence never lands raw in the text.
std::string CharName(char c) {
    if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
    char buf[8];
    // The cast matters where char is signed: the byte 0xc3 would otherwise widen to a negative int
    // and print as 0xffffffc3, cut short by the buffer.
    std::snprintf(buf, sizeof buf, "0x%02x", static_cast<unsigned char>(c));
    return buf;
}

// Takes integers and fractions alike and refuses infinities and NaN, so callers can compare ranges
// and cast without testing for them. When the value is no number, `out` keeps what the caller put
// there.
bool ReadNumber(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

// A colour table: {"k": "#1a1c2c", ...}; keys are single characters other than '.'.
bool DecodeColors(const json& j, const std::string& place, std::map<char, Color>& out,
                  std::string& error) {
    // Entries are added to `out` without clearing it first. DecodeSprite relies on that to lay a
    // sprite's own colours over those of its palette.
    if (!j.is_object()) {
        error = place + ": expected an object of \"character\": \"#rrggbb\"";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The size counts bytes, so a character outside ASCII, two bytes or more in UTF-8, fails
        // here. The lower bound 0x21 also shuts out the space. '.' is reserved because the grid
        // decoder skips it as transparent before looking up any colour.
        if (key.size() != 1 || key[0] == '.' || static_cast<unsigned char>(key[0]) < 0x21 ||
            static_cast<unsigned char>(key[0]) > 0x7e) {
            error = place + ": " + Quoted(key) +
                    " is not one printable character other than '.' (transparent)";
            return false;
        }
        Color c;
        if (!ReadColorValue(it.value(), c)) {
            error = place + "." + key + ": expected \"#rrggbb\" or \"#rrggbbaa\"";
            return false;
        }
        out[key[0]] = c;
    }
    return true;
}

// Rows of one picture, every row the same length. `place` names it in messages.
bool ReadGrid(const json& j, const std::string& place, std::vector<std::string>& rows,
              std::string& error) {
    if (!j.is_array() || j.empty()) {
        error = place + ": expected a non-empty list of rows";
        return false;
    }
    if (j.size() > kMaxSide) {
        error = place + ": more than " + std::to_string(kMaxSide) + " rows";
        return false;
    }
    // Lengths below are in bytes, one byte to a pixel. That fits sprites, whose colour keys are
    // single bytes, and fonts, whose grids hold just '#' and '.'.
    rows.clear();
    for (std::size_t r = 0; r < j.size(); ++r) {
        if (!j[r].is_string()) {
            error = place + " row " + std::to_string(r + 1) + ": expected a string";
            return false;
        }
        rows.push_back(j[r].get<std::string>());
        // Measured against the first row on every pass. The range test can therefore only fail at
        // row 1: later rows either match a width already accepted or fail the comparison below.
        const std::size_t width = rows.front().size();
        if (width == 0 || width > kMaxSide) {
            error = place + " row 1: expected 1 to " + std::to_string(kMaxSide) + " pixels";
            return false;
        }
        if (rows.back().size() != width) {
            error = place + " row " + std::to_string(r + 1) + ": " +
                    std::to_string(rows.back().size()) + " pixels, expected " +
                    std::to_string(width) + " as in row 1";
            return false;
        }
    }
    return true;
}

// Clamps before scaling so the cast cannot wrap, and rounds rather than truncates: 0.5 * 255 =
// 127.5 becomes 128, and a channel stored as k/255 comes back as k even if the float product falls
// just under it.
std::uint8_t Channel(float f) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

// `i` counts pixels, not bytes; the caller must have sized `px` to at least (i + 1) * 4.
void Put(std::vector<std::uint8_t>& px, std::size_t i, const Color& c) {
    px[i * 4 + 0] = Channel(c.r);
    px[i * 4 + 1] = Channel(c.g);
    px[i * 4 + 2] = Channel(c.b);
    px[i * 4 + 3] = Channel(c.a);
}

// The built-in shapes of fixtures and placeholder art: one colour on transparent.
bool ShapeCovers(const std::string& shape, double u, double v) {
    // u, v: the pixel centre in -1..1, v up.
    if (shape == "box" || shape == "rect") return true;
    if (shape == "circle") return u * u + v * v <= 1.0;
    if (shape == "diamond") return std::fabs(u) + std::fabs(v) <= 1.0;
    // Half the width shrinks linearly with height: |u| may reach 1 at the bottom edge (v = -1),
    // 0.5 in the middle and 0 at the top, so the point is up.
    if (shape == "triangle") return v >= -1.0 && std::fabs(u) <= (1.0 - v) * 0.5;
    if (shape == "heart") {
        // Two lobes over a point.
        const double x = std::fabs(u);
        // Mirroring by |u| makes one circle of radius 0.5 around (0.5, 0.35) serve as both lobes.
        // Below v = 0.35 the sides run straight: x may reach 1.35 / 1.35 = 1 there, where the
        // lobes are widest, and 0 at v = -1.
        if ((x - 0.5) * (x - 0.5) + (v - 0.35) * (v - 0.35) <= 0.25) return true;
        return v >= -1.0 && v <= 0.35 && x <= (v + 1.0) / 1.35;
    }
    if (shape == "star") {
        // A five-pointed star: inside the pentagram's outline in polar form.
        const double kPi = 3.14159265358979323846;
        const double r = std::sqrt(u * u + v * v);
        double a = std::atan2(u, v); // 0 at the top point
        const double sector = 2.0 * kPi / 5.0;
        // Folds the whole star onto one half of one point, as the outline is symmetric. With a
        // sector of 72 degrees, an angle of 100 becomes 28, and 60 becomes 72 - 60 = 12, so a
        // single edge is left to test.
        a = std::fmod(std::fabs(a), sector);
        if (a > sector / 2.0) a = sector - a;
        // Between the outer point (radius 1, angle 0) and the inner corner (0.45, sector/2).
        const double inner = 0.45;
        const double px = std::sin(sector / 2.0) * inner, py = std::cos(sector / 2.0) * inner;
        // Line from (0, 1) to (px, py); inside when on the centre's side of it.
        const double x = r * std::sin(a), y = r * std::cos(a);
        // The sign of a cross product tells the side of the edge. The centre (0, 0) gives -px,
        // about -0.26, so zero or less means inside, and points on the edge count as covered.
        return (px - 0.0) * (y - 1.0) - (py - 1.0) * (x - 0.0) <= 0.0;
    }
    // Reached for a name with no branch above. A name added to ShapeNames but not here would pass
    // the check in DecodeShape and decode to a fully transparent picture.
    return false;
}

// The names DecodeShape accepts, to be kept in step with the branches of ShapeCovers. The set is
// sorted, so the error message lists them alphabetically.
const std::set<std::string>& ShapeNames() {
    static const std::set<std::string> names = {"box",      "rect",  "circle", "diamond",
                                                "triangle", "heart", "star"};
    return names;
}

// Expects `j` to hold "shape": indexing a const json object by an absent key is undefined in
// nlohmann, and DecodeSprite tests for the key before calling. A value that is not a string turns
// into an empty name and gets the same message as an unknown one.
bool DecodeShape(const json& j, SpriteSheet& out, std::string& error) {
    const std::string shape = j["shape"].is_string() ? j["shape"].get<std::string>() : "";
    if (!ShapeNames().count(shape)) {
        std::string list;
        for (const auto& n : ShapeNames())
            list += (list.empty() ? "" : ", ") + n;
        error = "shape: expected one of " + list;
        return false;
    }
    Color color;
    if (j.contains("color") && !ReadColorValue(j["color"], color)) {
        error = "color: expected \"#rrggbb\" or \"#rrggbbaa\"";
        return false;
    }
    int w = 16, h = 16;
    if (j.contains("size")) {
        const json& s = j["size"];
        double dw = 0, dh = 0;
        // The order counts: the length is tested before s[0] and s[1] are touched, and the range
        // before the casts to int below. Comparing with floor refuses 16.5 but lets 16.0 through.
        if (!s.is_array() || s.size() != 2 || !ReadNumber(s[0], dw) || !ReadNumber(s[1], dh) ||
            dw < 1 || dh < 1 || dw > kMaxSide || dh > kMaxSide || dw != std::floor(dw) ||
            dh != std::floor(dh)) {
            error =
                "size: expected [width, height] in whole pixels, 1 to " + std::to_string(kMaxSide);
            return false;
        }
        w = static_cast<int>(dw);
        h = static_cast<int>(dh);
    }
    out.width = w;
    out.height = h;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, which keeps shapes symmetric: in a width of 16, column 0
            // gives u = -0.9375 and column 15 gives 0.9375. v is flipped because row 0 is the top
            // of the picture while ShapeCovers counts upwards.
            const double u = (x + 0.5) / w * 2.0 - 1.0;
            const double v = 1.0 - (y + 0.5) / h * 2.0;
            if (ShapeCovers(shape, u, v)) Put(px, static_cast<std::size_t>(y * w + x), color);
        }
    out.frames.assign(1, std::move(px));
    return true;
}

// The parameters every sprite may have: pivot, ppu, fps, loop, slice.
bool DecodeCommon(const json& j, SpriteSheet& out, std::string& error) {
    if (j.contains("pivot")) {
        const json& p = j["pivot"];
        double x = 0, y = 0;
        if (!p.is_array() || p.size() != 2 || !ReadNumber(p[0], x) || !ReadNumber(p[1], y) ||
            x < 0 || x > 1 || y < 0 || y > 1) {
            error = "pivot: expected [x, y], each 0 to 1 of the frame from its bottom left";
            return false;
        }
        out.pivot = {static_cast<float>(x), static_cast<float>(y)};
    }
    if (j.contains("ppu")) {
        double ppu = 0;
        if (!ReadNumber(j["ppu"], ppu) || !(ppu > 0) || ppu > 1e6) {
            error = "ppu: expected a number of sprite pixels per world unit above 0";
            return false;
        }
        out.pixelsPerUnit = static_cast<float>(ppu);
    }
    if (j.contains("fps")) {
        double fps = 0;
        if (!ReadNumber(j["fps"], fps) || fps < 0 || fps > 1000) {
            error = "fps: expected frames per second, 0 to 1000";
            return false;
        }
        out.fps = static_cast<float>(fps);
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "loop: expected true or false";
            return false;
        }
        out.loop = j["loop"].get<bool>();
    }
    if (j.contains("slice")) {
        const json& s = j["slice"];
        bool ok = s.is_array() && s.size() == 4;
        int b[4] = {0, 0, 0, 0};
        // Stops at the first bad entry. Each border is held to kMaxSide before the cast, so the
        // sums of two borders below stay far inside an int.
        for (std::size_t i = 0; ok && i < 4; ++i) {
            double d = 0;
            ok = ReadNumber(s[i], d) && d >= 0 && d == std::floor(d) && d <= kMaxSide;
            b[i] = ok ? static_cast<int>(d) : 0;
        }
        if (!ok) {
            error = "slice: expected [left, top, right, bottom] in whole pixels, 0 or more";
            return false;
        }
        // Borders may meet but not overlap: on a frame 16 wide, left 8 and right 8 pass and leave
        // no middle, while 9 and 8 make 17 and are refused.
        if (b[0] + b[2] > out.width || b[1] + b[3] > out.height) {
            error = "slice: borders wider or taller than the " + std::to_string(out.width) + "x" +
                    std::to_string(out.height) + " frame";
            return false;
        }
        std::copy(b, b + 4, out.slice);
    }
    return true;
}

// Refuses keys the format does not know, so a misspelt optional key is reported instead of quietly
// leaving its default in force. `j` must already be known to be an object, because it.key() throws
// for other kinds of value.
bool CheckKeys(const json& j, std::initializer_list<const char*> allowed, std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed)
            known = known || it.key() == a;
        if (!known) {
            std::string list;
            for (const char* a : allowed)
                list += std::string(list.empty() ? "" : ", ") + a;
            error = Quoted(it.key()) + ": unknown key (known: " + list + ")";
            return false;
        }
    }
    return true;
}

} // namespace

// The high bits of the lead byte give the number of bytes that follow; 4 marks a byte that cannot
// start a character, such as a stray continuation byte. On false, `out` holds the code points read
// before the fault.
bool Utf8CodePoints(std::string_view s, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t extra = c < 0x80           ? 0
                                  : (c >> 5) == 0x6  ? 1
                                  : (c >> 4) == 0xe  ? 2
                                  : (c >> 3) == 0x1e ? 3
                                                     : 4;
        if (extra == 4) return false;
        // Drops the length marker and keeps the payload, then each further byte adds six bits. For
        // the bytes 0xc3 0xa9: 0xc3 & 0x1f = 3, then (3 << 6) | 0x29 = 0xe9, which is 'é'.
        std::uint32_t cp = extra == 0 ? c : (c & (0x3fu >> extra));
        for (std::size_t k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3fu);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

bool DecodePalette(const json& j, Palette& out, std::string& error) {
    out = {};
    if (!j.is_object()) {
        error = "expected an object with \"colors\"";
        return false;
    }
    if (!CheckKeys(j, {"colors", "variants"}, error)) return false;
    if (!j.contains("colors")) {
        error = "colors: missing";
        return false;
    }
    if (!DecodeColors(j["colors"], "colors", out.colors, error)) return false;
    if (j.contains("variants")) {
        const json& v = j["variants"];
        if (!v.is_object()) {
            error = "variants: expected an object of named colour tables";
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto& table = out.variants[it.key()];
            if (!DecodeColors(it.value(), "variants." + it.key(), table, error)) return false;
            // A variant may recolour characters but not add any. A sprite that decodes with the
            // normal colours therefore has no missing character in a variant either. Characters a
            // variant leaves out keep their normal colour.
            for (const auto& [c, color] : table) {
                (void)color;
                if (!out.colors.count(c)) {
                    error = "variants." + it.key() + ": " + CharName(c) +
                            " is not one of the palette's colours";
                    return false;
                }
            }
        }
    }
    return true;
}

bool DecodeSprite(const json& j, const PaletteLookup& palettes, std::string_view variant,
                  SpriteSheet& out, std::string& error) {
    // The caller sets the name beforehand; it is carried over the reset that clears everything
    // else from an earlier decode.
    const std::string name = out.name;
    out = {};
    out.name = name;
    if (!j.is_object()) {
        error = "expected an object (a shape, or a grid with a palette)";
        return false;
    }
    if (j.contains("shape")) {
        if (!CheckKeys(j, {"shape", "color", "size", "pivot", "ppu", "slice"}, error)) return false;
        return DecodeShape(j, out, error) && DecodeCommon(j, out, error);
    }
    if (!CheckKeys(j,
                   {"palette", "colors", "grid", "frames", "fps", "loop", "pivot", "ppu", "slice"},
                   error))
        return false;

    // The colours: the palette's (in the variant asked for), then the sprite's own.
    std::map<char, Color> colors;
    if (j.contains("palette")) {
        if (!j["palette"].is_string()) {
            error = "palette: expected the name of a palette file";
            return false;
        }
        const std::string pname = j["palette"].get<std::string>();
        std::string why;
        // An empty lookup counts as not finding the palette. The pointer is used up within this
        // block: the colours are copied into `colors`, so the overrides below never alter the
        // shared palette.
        const Palette* p = palettes ? palettes(pname, why) : nullptr;
        if (p == nullptr) {
            error = "palette: " + (why.empty() ? "no palette named " + Quoted(pname) : why);
            return false;
        }
        colors = p->colors;
        if (!variant.empty()) {
            // A palette without this variant is no error: its normal colours stand.
            if (auto v = p->variants.find(variant); v != p->variants.end())
                for (const auto& [c, color] : v->second)
                    colors[c] = color;
        }
    }
    // Laid on last, so a sprite's own colour wins over both the palette and its variant. Such a
    // colour looks the same in every variant.
    if (j.contains("colors") && !DecodeColors(j["colors"], "colors", colors, error)) return false;

    // The pictures: one grid, or a list of frames.
    std::vector<std::vector<std::string>> frames;
    // Equal means both keys or neither, and each case is refused.
    if (j.contains("grid") == j.contains("frames")) {
        error = "expected either \"grid\" (one frame) or \"frames\" (an animation)";
        return false;
    }
    if (j.contains("grid")) {
        frames.emplace_back();
        if (!ReadGrid(j["grid"], "grid", frames.back(), error)) return false;
    } else {
        const json& f = j["frames"];
        if (!f.is_array() || f.empty()) {
            error = "frames: expected a non-empty list of grids";
            return false;
        }
        if (f.size() > kMaxFrames) {
            error = "frames: more than " + std::to_string(kMaxFrames) + " frames";
            return false;
        }
        for (std::size_t i = 0; i < f.size(); ++i) {
            frames.emplace_back();
            const std::string place = "frames[" + std::to_string(i) + "]";
            if (!ReadGrid(f[i], place, frames.back(), error)) return false;
            const auto& first = frames.front();
            const auto& cur = frames.back();
            if (cur.size() != first.size() || cur.front().size() != first.front().size()) {
                error = place + ": " + std::to_string(cur.front().size()) + "x" +
                        std::to_string(cur.size()) + " pixels, expected " +
                        std::to_string(first.front().size()) + "x" + std::to_string(first.size()) +
                        " as frames[0]";
                return false;
            }
        }
    }
    out.width = static_cast<int>(frames.front().front().size());
    out.height = static_cast<int>(frames.front().size());
    const std::size_t pixels =
        static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * frames.size();
    // Each side and the frame count have their own limits, but together they could still ask for
    // far too much, so the product is tested before any pixel buffer is allocated. Sixteen frames
    // of 256x256 make exactly 1,048,576 pixels and pass; a seventeenth is refused.
    if (pixels > SpriteBank::kMaxSpritePixels) {
        error = std::to_string(frames.size()) + " frames of " + std::to_string(out.width) + "x" +
                std::to_string(out.height) + " are " + std::to_string(pixels) +
                " pixels, more than the " + std::to_string(SpriteBank::kMaxSpritePixels) +
                " a sprite may have";
        return false;
    }
    const bool animated = j.contains("frames");
    // The palette's bytes once, by character: a frame's pixels are then copies.
    std::array<std::array<std::uint8_t, 4>, 256> bytes{};
    // Kept apart from the bytes because a colour may itself be all zeros; without this flag it
    // would look like a missing entry.
    std::array<bool, 256> known{};
    for (const auto& [c, color] : colors) {
        const auto k = static_cast<unsigned char>(c);
        known[k] = true;
        bytes[k] = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    }
    out.frames.reserve(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(out.width * out.height) * 4, 0);
        for (std::size_t y = 0; y < frames[f].size(); ++y) {
            const std::string& row = frames[f][y];
            for (std::size_t x = 0; x < row.size(); ++x) {
                const char c = row[x];
                // The buffer starts as zeros, so a skipped pixel stays fully transparent.
                if (c == '.') continue;
                const auto k = static_cast<unsigned char>(c);
                if (!known[k]) {
                    error = (animated ? "frames[" + std::to_string(f) + "]" : std::string("grid")) +
                            " row " + std::to_string(y + 1) + " column " + std::to_string(x + 1) +
                            ": " + CharName(c) + " is not in the palette";
                    return false;
                }
                // row.size() can stand for the frame's width because ReadGrid made every row
                // equally long and the frames were checked against the first.
                std::memcpy(&px[(y * row.size() + x) * 4], bytes[k].data(), 4);
            }
        }
        out.frames.push_back(std::move(px));
    }
    return DecodeCommon(j, out, error);
}

bool DecodeFont(const json& j, Font& font, SpriteSheet& sheet, std::string& error) {
    font = {};
    if (!j.is_object()) {
        error = "expected an object with \"height\" and \"glyphs\"";
        return false;
    }
    if (!CheckKeys(j, {"height", "baseline", "spacing", "lineGap", "fallback", "glyphs"}, error))
        return false;
    // Reads a whole number within lo..hi. An absent optional key succeeds and leaves `out` alone,
    // so the caller's default stays; an absent required one fails.
    auto readInt = [&](const char* key, int lo, int hi, int& out, bool required) {
        if (!j.contains(key)) {
            if (required) error = std::string(key) + ": missing";
            return !required;
        }
        double d = 0;
        if (!ReadNumber(j[key], d) || d != std::floor(d) || d < lo || d > hi) {
            error = std::string(key) + ": expected a whole number from " + std::to_string(lo) +
                    " to " + std::to_string(hi);
            return false;
        }
        out = static_cast<int>(d);
        return true;
    };
    if (!readInt("height", 1, 64, font.height, true)) return false;
    // Without a baseline the letters stand on the bottom row. The height has to be read first, as
    // it is both this default and the upper limit for the key.
    font.baseline = font.height;
    if (!readInt("baseline", 0, font.height, font.baseline, false)) return false;
    if (!readInt("spacing", 0, 16, font.spacing, false)) return false;
    if (!readInt("lineGap", 0, 64, font.lineGap, false)) return false;
    if (!j.contains("glyphs") || !j["glyphs"].is_object()) {
        error = "glyphs: expected an object of \"character\": [rows]";
        return false;
    }
    const json& glyphs = j["glyphs"];
    // Read every grid first to size the sheet: glyphs side by side, one pixel apart so a
    // renderer that filters never bleeds one into the next.
    struct Pending {
        std::uint32_t cp;
        std::vector<std::string> rows;
    };
    std::vector<Pending> pending;
    std::vector<std::uint32_t> cps;
    int width = 0;
    for (auto it = glyphs.begin(); it != glyphs.end(); ++it) {
        const std::string place = "glyphs." + it.key();
        if (!Utf8CodePoints(it.key(), cps) || cps.size() != 1) {
            error = place + ": the key must be one character";
            return false;
        }
        Pending p{cps[0], {}};
        if (!ReadGrid(it.value(), place, p.rows, error)) return false;
        if (static_cast<int>(p.rows.size()) != font.height) {
            error = place + ": " + std::to_string(p.rows.size()) + " rows, expected " +
                    std::to_string(font.height) + " (the font's height)";
            return false;
        }
        for (std::size_t y = 0; y < p.rows.size(); ++y)
            for (std::size_t x = 0; x < p.rows[y].size(); ++x)
                if (p.rows[y][x] != '#' && p.rows[y][x] != '.') {
                    error = place + " row " + std::to_string(y + 1) + " column " +
                            std::to_string(x + 1) + ": " + CharName(p.rows[y][x]) +
                            " is neither '#' (ink) nor '.' (empty)";
                    return false;
                }
        // One blank column follows each glyph, the last included. Glyphs 3 and 5 wide make (3 + 1)
        // + (5 + 1) = 10 columns and start at 0 and 4; the copying loop below must step by the
        // same amount.
        width += static_cast<int>(p.rows.front().size()) + 1;
        pending.push_back(std::move(p));
    }
    // Demands all 95 characters from the space to '~', so text in plain ASCII never needs the
    // fallback, and the default fallback '?' is sure to have a glyph.
    for (std::uint32_t c = 0x20; c < 0x7f; ++c) {
        bool found = false;
        for (const auto& p : pending)
            found = found || p.cp == c;
        if (!found) {
            error = "glyphs: no glyph for " + CharName(static_cast<char>(c)) +
                    " (the font covers printable ASCII)";
            return false;
        }
    }
    if (j.contains("fallback")) {
        if (!j["fallback"].is_string() || !Utf8CodePoints(j["fallback"].get<std::string>(), cps) ||
            cps.size() != 1) {
            error = "fallback: expected one character";
            return false;
        }
        font.fallback = cps[0];
    }

    sheet.width = std::max(width, 1);
    sheet.height = font.height;
    sheet.fps = 0.0f;
    sheet.pixelsPerUnit = 1.0f;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(sheet.width * sheet.height) * 4, 0);
    int x0 = 0;
    for (const auto& p : pending) {
        const int w = static_cast<int>(p.rows.front().size());
        bool ink = false;
        // Trims empty rows under the baseline off the source rectangle. With height 10 and
        // baseline 8, a letter without a descender gets 8 rows, while one with ink in row 9 gets
        // all 10. The rectangle still starts at row 0, so glyphs line up by their tops.
        int rows = font.baseline; // down to the baseline, and a descender's rows below it
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < w; ++x)
                if (p.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                    Put(px, static_cast<std::size_t>(y * sheet.width + x0 + x), Color{});
                    ink = true;
                    rows = std::max(rows, y + 1);
                }
        // A blank such as the space is stored too, for its advance. The floor of 1 keeps the
        // rectangle from having no rows when the baseline is 0 and there is no ink.
        font.glyphs[p.cp] = Glyph{{x0, 0, w, std::max(rows, 1)}, w + font.spacing, ink};
        x0 += w + 1;
    }
    sheet.frames.assign(1, std::move(px));
    // Tested after the glyphs are stored, since Find searches that table. Only a fallback named by
    // the file can fail here.
    if (font.Find(font.fallback) == nullptr) {
        error = "fallback: no glyph for it";
        return false;
    }
    return true;
}

// The lookup holds references to both arguments, so they must outlive it. What it returns points
// into `cache` and lasts no longer than the entry there. The name alone is the key, because a
// Palette carries all its variants.
PaletteLookup FolderPalettes(const AssetLibrary& assets, PaletteCache& cache) {
    return [&assets, &cache](std::string_view name, std::string& error) -> const Palette* {
        if (auto it = cache.find(name); it != cache.end()) return &it->second;
        const auto path = assets.Find("palettes/" + std::string(name) + ".json");
        if (!path) {
            error =
                "no palette named " + Quoted(name) + " (palettes/" + std::string(name) + ".json)";
            return nullptr;
        }
        json pj;
        std::string why;
        Palette p;
        // A palette that fails is not cached, so each sprite naming it tries again and reports the
        // reason itself.
        if (!AssetLibrary::ReadJson(*path, pj, why) || !DecodePalette(pj, p, why)) {
            error = path->string() + ": " + why;
            return nullptr;
        }
        return &cache.emplace(std::string(name), std::move(p)).first->second;
    };
}

// Decodes the file in full and throws the pixels away; an empty result means it is good. The cache
// lives for one call, so the palette is read afresh each time, and a fault in any of its variants
// is reported as well.
std::string CheckSpriteFile(const AssetLibrary& assets, const std::string& file) {
    PaletteCache cache;
    json j;
    std::string error;
    if (!AssetLibrary::ReadJson(file, j, error)) return file + ": " + error;
    SpriteSheet sheet;
    if (!DecodeSprite(j, FolderPalettes(assets, cache), "", sheet, error))
        return file + ": " + error;
    return {};
}

// Returns null for a character the font lacks and leaves the switch to `fallback` to the caller.
// The pointer goes stale when the font is decoded again.
const Glyph* Font::Find(std::uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

// Rounds to a whole factor so that font pixels stay square and even. With height 8 and lineGap 2,
// size 24 gives 2.4 and so 2, size 25 gives 3, and size 3 is raised to 1. A font not loaded has a
// line of 0, and the early return avoids dividing by it.
int Font::ScaleFor(int size) const {
    const int line = height + lineGap;
    if (line <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(size) / line)));
}

} // namespace platform
