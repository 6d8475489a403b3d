/*
 * Packs the sprite frames into one RGBA texture and turns a list of quads into triangles that
 * sample it, so a whole picture goes out in a single draw call. Init must succeed first in the
 * current context, because the later steps use its program, buffer and texture. Upload then fills
 * firstFrame_ and places_, the two tables by which Draw turns a sheet and frame number into an
 * atlas position; before that, Draw clears the canvas but skips the quads. Quads keep their list
 * order, so later ones blend over earlier ones.
 */
#include "frontend/gles2/GlesDrawing.h"

#include "platform/render/SpriteBank.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace gles2 {

namespace {

// Vertices arrive in canvas pixels with y down: x 0..1280 becomes -1..1, and y 0 becomes 1 (the
// top) while 720 becomes -1. The letterbox is left to the viewport that Draw sets.
const char* const kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / 640.0 - 1.0, 1.0 - aPos.y / 360.0, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D uAtlas;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uAtlas, vUv) * vColor;
}
)";

// A shader that does not compile is still returned, with its log on stderr; the failure reaches
// the caller when the program does not link.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "fivelanes: shader: %s\n", log);
    }
    return shader;
}

// Clamped before the cast, which would otherwise wrap: 1.5 gives 255, -0.2 gives 0, and 0.5 rounds
// up from 127.5 to 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

bool GlesDrawing::Init() {
    if (!BuildProgram()) return false;
    glGenBuffers(1, &buffer_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter needs mipmaps, and Upload gives level 0 alone, so without this
    // line the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool GlesDrawing::BuildProgram() {
    program_ = glCreateProgram();
    glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    glUseProgram(program_);
    // The linker chooses the locations, so they can be asked for only after a successful link.
    attrPos_ = glGetAttribLocation(program_, "aPos");
    attrUv_ = glGetAttribLocation(program_, "aUv");
    attrColor_ = glGetAttribLocation(program_, "aColor");
    // Sets texture unit 0, the one Draw binds the atlas to; it writes to the program in use, so
    // glUseProgram has to come before it.
    glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);
    return true;
}

void GlesDrawing::Upload(const platform::SpriteBank& sprites) {
    // generation_ starts at 0, so without the flag a bank whose number is also 0 would pass for
    // packed on the first call.
    if (uploaded_ && sprites.generation() == generation_) return;
    generation_ = sprites.generation();
    uploaded_ = true;

    // Shelves of frames, tallest first, one transparent pixel between neighbours.
    struct Item {
        std::size_t place;
        int w, h;
    };
    // Sheets of 3, 0 and 2 frames get first frames 0, 3 and 3, and places_ ends with 5 entries.
    // Both tables start afresh, since the old positions mean nothing in a new atlas.
    firstFrame_.assign(sprites.size(), 0);
    places_.clear();
    std::vector<Item> items;
    for (std::size_t s = 0; s < sprites.size(); ++s) {
        const auto& sheet = sprites.Get(static_cast<int>(s));
        firstFrame_[s] = places_.size();
        for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
            items.push_back({places_.size(), sheet.width, sheet.height});
            places_.push_back({});
        }
    }
    std::vector<Item> order = items;
    // Going down in height, the first frame on a shelf sets the shelf's height; the stable sort
    // keeps equal frames in bank order, so the same bank packs the same way.
    std::stable_sort(order.begin(), order.end(),
                     [](const Item& a, const Item& b) { return a.h > b.h; });
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    atlasWidth_ = std::min(1024, static_cast<int>(maxSize));
    int x = 1, y = 1, shelf = 0;
    for (const Item& item : order) {
        // In a 1024 wide atlas, frames of 500x40 go to x 1 and 502; the third would need 1003 +
        // 500 + 1, so it starts a new shelf at x 1, y 1 + 40 + 1 = 42.
        if (x + item.w + 1 > atlasWidth_) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places_[item.place] = {x, y};
        x += item.w + 1;
        shelf = std::max(shelf, item.h);
    }
    atlasHeight_ = 1;
    // The height doubles until the last shelf and its gap fit: y 42 with a shelf of 40 needs 83,
    // which gives 128.
    while (atlasHeight_ < y + shelf + 1)
        atlasHeight_ *= 2;
    if (atlasHeight_ > maxSize)
        std::fprintf(stderr, "fivelanes: the sprites need a %dx%d atlas, more than WebGL's %d\n",
                     atlasWidth_, atlasHeight_, static_cast<int>(maxSize));

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlasWidth_) * atlasHeight_ * 4, 0);
    for (std::size_t s = 0; s < sprites.size(); ++s) {
        const auto& sheet = sprites.Get(static_cast<int>(s));
        for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
            const Place at = places_[firstFrame_[s] + f];
            const auto& frame = sheet.frames[f];
            for (int row = 0; row < sheet.height && at.y + row < atlasHeight_; ++row) {
                const auto* src = frame.data() + static_cast<std::size_t>(row) * sheet.width * 4;
                // Source rows are the sheet's width and atlas rows atlasWidth_, so the frame is
                // copied row by row, each offset counted in pixels and then times 4 bytes.
                auto* dst =
                    pixels.data() + (static_cast<std::size_t>(at.y + row) * atlasWidth_ + at.x) * 4;
                std::copy(src, src + static_cast<std::size_t>(sheet.width) * 4, dst);
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlasWidth_, atlasHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
}

void GlesDrawing::Draw(const std::vector<platform::ExpandedQuad>& quads,
                       const platform::Color& clear, int width, int height,
                       const platform::Letterbox& box, const platform::CanvasRect* only) {
    const platform::CanvasRect area = box.viewport();
    const GLint vx = static_cast<GLint>(std::lround(area.x));
    const GLint vw = static_cast<GLint>(std::lround(area.w));
    const GLint vh = static_cast<GLint>(std::lround(area.h));
    // With a buffer 900 high, a box at y 100 and 720 high starts 900 - 100 - 720 = 80 pixels from
    // the bottom.
    const GLint vy = height - static_cast<GLint>(std::lround(area.y)) - vh; // GL counts up
    GLint sx = vx, sy = vy, sw = vw, sh = vh;
    if (only != nullptr) {
        // The part in drawing buffer pixels, a pixel wider all round for rounding.
        const float kx = area.w / platform::kCanvasWidth, ky = area.h / platform::kCanvasHeight;
        const auto px = [](float v) { return static_cast<GLint>(std::floor(v)); };
        // At scale 1.5 with no bar on the left, a part from x 101 to 111 covers 151.5 to 166.5, so
        // left is 150 and right 168.
        const GLint left = px(area.x + only->x * kx) - 1;
        const GLint right = px(std::ceil(area.x + (only->x + only->w) * kx)) + 1;
        const GLint top = px(area.y + only->y * ky) - 1;
        const GLint bottom = px(std::ceil(area.y + (only->y + only->h) * ky)) + 1;
        // Held inside the canvas area so that the bars stay untouched; the width is taken from the
        // clamped left edge. For y, the part's bottom gives the lower GL edge.
        sx = std::max(vx, left);
        sw = std::min(vx + vw, right) - sx;
        sy = std::max(vy, height - bottom);
        sh = std::min(vy + vh, height - top) - sy;
        if (only->w <= 0.0f || only->h <= 0.0f || sw <= 0 || sh <= 0) return;
    } else {
        // The bars black.
        glDisable(GL_SCISSOR_TEST);
        // The scissor test had to go off first: an earlier Draw leaves it on, and glClear obeys
        // the scissor but not the viewport.
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The canvas area (or its changed part) in the scene's clear colour.
    glViewport(vx, vy, vw, vh);
    // The viewport stays that of the whole canvas even for a part, so quads land on the same
    // pixels as in a full picture and the scissor trims them.
    glScissor(sx, sy, sw, sh);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    vertices_.clear();
    const float iw = 1.0f / static_cast<float>(atlasWidth_);
    const float ih = 1.0f / static_cast<float>(atlasHeight_);
    for (const auto& q : quads) {
        // A quad whose sheet number the atlas does not know is skipped; a negative frame number
        // counts as frame 0.
        if (q.sprite < 0 || static_cast<std::size_t>(q.sprite) >= firstFrame_.size()) continue;
        const std::size_t slot = firstFrame_[static_cast<std::size_t>(q.sprite)] +
                                 static_cast<std::size_t>(std::max(0, q.frame));
        if (slot >= places_.size()) continue;
        const Place at = places_[slot];
        // The source rectangle is in pixels within the frame: for a frame at x 42 in a 1024 wide
        // atlas, src.x 8 and width 16 give u from 50/1024 to 66/1024.
        float u0 = (static_cast<float>(at.x + q.src.x)) * iw;
        float v0 = (static_cast<float>(at.y + q.src.y)) * ih;
        float u1 = (static_cast<float>(at.x + q.src.x + q.src.w)) * iw;
        float v1 = (static_cast<float>(at.y + q.src.y + q.src.h)) * ih;
        // Swapping the texture edges mirrors the picture while the destination corners stay put.
        if (q.flipX) std::swap(u0, u1);
        if (q.flipY) std::swap(v0, v1);
        const std::uint8_t r = Byte(q.tint.r), g = Byte(q.tint.g), b = Byte(q.tint.b),
                           a = Byte(q.tint.a);
        const float x0 = q.dest.x, y0 = q.dest.y, x1 = q.dest.x + q.dest.w,
                    y1 = q.dest.y + q.dest.h;
        const Vertex tl{x0, y0, u0, v0, r, g, b, a}, tr{x1, y0, u1, v0, r, g, b, a},
            bl{x0, y1, u0, v1, r, g, b, a}, br{x1, y1, u1, v1, r, g, b, a};
        // Two triangles that share the diagonal from top right to bottom left; with no index
        // buffer, those two corners are written twice.
        vertices_.insert(vertices_.end(), {tl, tr, bl, tr, br, bl});
    }
    if (vertices_.empty()) return;

    glUseProgram(program_);
    glEnable(GL_BLEND);
    // Alpha has its own factors so an opaque canvas stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would leave 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(static_cast<GLuint>(attrPos_));
    // With a buffer bound, the last argument is an offset into it, not an address, so glBindBuffer
    // must come before these calls.
    glVertexAttribPointer(static_cast<GLuint>(attrPos_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(static_cast<GLuint>(attrUv_));
    glVertexAttribPointer(static_cast<GLuint>(attrUv_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(static_cast<GLuint>(attrColor_));
    // GL_TRUE scales the bytes 0..255 to 0..1 for the shader; without it a full tint would arrive
    // as 255.
    glVertexAttribPointer(static_cast<GLuint>(attrColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
}

} // namespace gles2
