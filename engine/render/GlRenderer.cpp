/*
 * Gathers quads in one array in memory and hands them to GL in as few draw calls as their state
 * allows. Each submission gets a key of texture, blend function and pixel scissor; quads with
 * equal keys pile up in pending_, and a different key, a target change, a clear, a read-back or
 * the end of the frame makes flush() draw them. A stack of targets supplies the view and scissors
 * in force, with the window at the bottom. beginFrame() drops leftovers and resets that stack, so
 * drawing for the window belongs between it and endFrame().
 */
#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GlState.h"
#include "engine/render/Texture.h"

namespace kite {

namespace {

// 16-bit indices reach 65536 vertices: at most this many quads per draw call.
constexpr int kMaxQuadsPerDraw = 16384;

// Does not own the renderer. The destructor clears it only if it still points to the one being
// destroyed, so deleting an older renderer leaves a newer one current.
GlRenderer* g_current = nullptr;

// uProjection holds the scale in xy and the offset in zw, which is all a flat design space needs;
// applyTarget() sets it.
const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform vec4 uProjection;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPosition * uProjection.xy + uProjection.zw, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

// Texture coordinates need more than mediump on large atlases where the device offers it.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

// Returns 0 after logging the compiler's message, which init() takes as failure.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        logAt(LogLevel::Error, "render", "shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Adding 127 before dividing rounds to nearest: 100 at alpha 128 gives (12800 + 127) / 255 = 50.
Color4 premultiplied(Color4 c) {
    auto m = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(int windowWidth, int windowHeight, Size design) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->init(windowWidth, windowHeight, design)) return nullptr;
    // Set only after init() succeeds, so a failed attempt leaves the earlier current renderer in
    // place.
    g_current = renderer.get();
    return renderer;
}

GlRenderer* GlRenderer::current() {
    return g_current;
}

GlRenderer::~GlRenderer() {
    if (g_current == this) g_current = nullptr;
    // Without a context no GL call may be made, so the names are simply let go. With one, names
    // still 0 after a partial init() are ignored by the glDelete calls.
    if (!glAvailable()) return;
    glDeleteBuffers(kStreamBuffers, vbos_);
    glDeleteBuffers(1, &ibo_);
    GLuint white = white_;
    glDeleteTextures(1, &white);
    glDeleteProgram(program_);
}

bool GlRenderer::init(int windowWidth, int windowHeight, Size design) {
    if (!glAvailable()) {
        logAt(LogLevel::Error, "render", "GlRenderer needs a current GL context");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect only at link time, so they are bound before glLinkProgram(). flush()
    // relies on the numbers 0, 1 and 2.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aTexCoord");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // GL keeps an attached shader until its program is deleted, so only the program needs cleaning
    // up later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {};
        glGetProgramInfoLog(program_, sizeof info, nullptr, info);
        logAt(LogLevel::Error, "render", "shader program does not link: %s", info);
        return false;
    }
    uProjection_ = glGetUniformLocation(program_, "uProjection");
    uTexture_ = glGetUniformLocation(program_, "uTexture");

    // One fixed index list serves every draw, since each quad is four vertices in the order bl,
    // br, tl, tr. The last quad starts at 16383 * 4 = 65532 and ends at 65535, the largest value
    // 16 bits hold.
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
        uint16_t base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = base;      // bl
        i[1] = base + 1;  // br
        i[2] = base + 2;  // tl
        i[3] = base + 2;
        i[4] = base + 1;
        i[5] = base + 3;  // tr
    }
    glGenBuffers(kStreamBuffers, vbos_);
    glGenBuffers(1, &ibo_);
    // A frame of a busy battle fits without growing.
    pending_.resize(4096);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    GLuint white = 0;
    const uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    // The default minifying filter expects mipmaps; with only this one level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    white_ = white;

    design_ = design;
    screen_ = ShowAll::compute(windowWidth, windowHeight, design);
    targets_.push_back(Target{0, screen_, {}, true});
    // An error still pending from earlier GL calls also makes this fail.
    return checkGlError("GlRenderer::init");
}

// Only stored views change here; the viewport and projection follow at the next applyTarget().
// While another target is pushed, the window's entry waits for beginFrame() to rebuild it.
void GlRenderer::setWindowSize(int width, int height) {
    screen_ = ShowAll::compute(width, height, design_);
    if (targets_.size() == 1) targets_[0].view = screen_;
}

void GlRenderer::setDesignSize(Size design) {
    design_ = design;
    setWindowSize(screen_.windowWidth, screen_.windowHeight);
}

// Maps design coordinates to GL's -1..1 range: for a design width of 640 the scale is 2 / 640, so
// x = 0 lands on -1 and x = 640 on 1. Quads still pending would be drawn with the new mapping, so
// callers flush or discard them first.
void GlRenderer::applyTarget() {
    const Target& t = target();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(t.view.x, t.view.y, t.view.width, t.view.height);
    glEnable(GL_BLEND);  // render targets may be drawn before the first frame
    glUseProgram(program_);
    float sx = t.view.design.width > 0 ? 2.0f / t.view.design.width : 1.0f;
    float sy = t.view.design.height > 0 ? 2.0f / t.view.design.height : 1.0f;
    glUniform4f(uProjection_, sx, sy, -1.0f, -1.0f);
    glUniform1i(uTexture_, 0);
}

void GlRenderer::beginFrame(Color4 clear) {
    stats_ = {};
    pendingCount_ = 0;
    reserved_ = 0;
    targets_.resize(1);
    targets_[0] = Target{0, screen_, {}, true};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear() obeys the scissor test, and a clip left on by the last batch would keep the black
    // from reaching the bars around the design area.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen_.windowWidth, screen_.windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    applyTarget();
    clearTarget(clear);
}

// glClear() ignores the viewport, so the scissor box is what confines it to the design area.
// Pushed scissors do not limit it. Flushing first keeps earlier draws from appearing on top of the
// cleared colour.
void GlRenderer::clearTarget(Color4 color) {
    flush();
    const ShowAll& v = target().view;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::endFrame() {
    flush();
    if (targets_.size() > 1) {
        KITE_ASSERT(false, "GlRenderer::endFrame: a render target was pushed and never popped");
        // Falls back to the window, so later drawing does not go on into the forgotten target.
        targets_.resize(1);
        applyTarget();
    }
    checkGlError("GlRenderer::endFrame");
}

// The scissor is turned into pixels with the view in force now. The key therefore stays right for
// quads already pending when the scissor is popped or replaced, and neither step has to flush.
GlRenderer::BatchKey GlRenderer::keyFor(uint32_t texture, BlendFunc blend) const {
    BatchKey key;
    key.texture = texture ? texture : white_;
    key.blend = blend;
    const Target& t = target();
    if (!t.scissors.empty()) {
        key.scissor = true;
        t.view.toPixels(t.scissors.back(), key.sx, key.sy, key.sw, key.sh);
    }
    return key;
}

// Does not advance pendingCount_; the caller does that once the quads are written. The pointer
// lasts only until the next call, which may move the array. Growth at least doubles: with 4096 in
// place, a need of 5000 gives 8192.
Quad* GlRenderer::reserve(const BatchKey& key, int count) {
    if (pendingCount_ > 0 && !(key == pendingKey_)) flush();
    pendingKey_ = key;
    size_t needed = static_cast<size_t>(pendingCount_) + static_cast<size_t>(count);
    if (needed > pending_.size()) pending_.resize(std::max(needed, pending_.size() * 2));
    return pending_.data() + pendingCount_;
}

void GlRenderer::drawQuads(const Texture* texture, const Quad* quads, int count, BlendFunc blend, const Node*) {
    if (!quads || count <= 0) return;
    // A texture made before any GL context existed has no GL object: draw nothing rather than white.
    if (texture && !texture->glId()) return;
    Quad* room = reserve(keyFor(texture ? texture->glId() : 0, blend), count);
    std::copy_n(quads, count, room);
    pendingCount_ += count;
    stats_.quads += count;
}

// Lends room inside the batch so that vertices are written once, in place. Nothing counts until
// commitQuads(), so no other draw may come between the two: it would be given the same room.
Quad* GlRenderer::quadSpace(const Texture* texture, int count, BlendFunc blend, const Node*) {
    reserved_ = 0;
    count = std::max(count, 0);
    if (texture && !texture->glId()) {
        if (discard_.size() < static_cast<size_t>(count)) discard_.resize(static_cast<size_t>(count));
        return discard_.data();
    }
    reserved_ = count;
    return reserve(keyFor(texture ? texture->glId() : 0, blend), count);
}

void GlRenderer::commitQuads(int written) {
    KITE_ASSERT(written <= reserved_, "GlRenderer::commitQuads: more quads than quadSpace() gave room for");
    // Writing fewer quads than reserved is fine; the rest of the room is reused by the next
    // submission. Clearing reserved_ makes a repeated commit add nothing.
    int n = std::clamp(written, 0, reserved_);
    reserved_ = 0;
    pendingCount_ += n;
    stats_.quads += n;
}

// Draws the line as a thin quad by moving both ends sideways by n, the perpendicular of length
// half. From (0,0) to (10,0) with width 2 at scale 1, n is (0,1) and the quad spans y from -1 to
// 1. A line of no length has no direction and is skipped.
void GlRenderer::drawLine(Vec2 from, Vec2 to, Color4 color, float width, const Node*) {
    Vec2 d = to - from;
    float len = d.length();
    if (len <= 0) return;
    // At least one pixel wide, as GL lines are.
    float scale = target().view.scale > 0 ? target().view.scale : 1;
    // At scale 0.5 one pixel covers 2 design units, so a width of 1 is raised to 2.
    float half = std::max(width, 1.0f / scale) * 0.5f;
    Vec2 n(-d.y / len * half, d.x / len * half);
    Color4 c = premultiplied(color);
    Quad q;
    q.bl = {from.x - n.x, from.y - n.y, 0, 1, c};
    q.br = {to.x - n.x, to.y - n.y, 1, 1, c};
    q.tl = {from.x + n.x, from.y + n.y, 0, 0, c};
    q.tr = {to.x + n.x, to.y + n.y, 1, 0, c};
    *reserve(keyFor(0, BlendFunc::premultiplied()), 1) = q;
    ++pendingCount_;
    ++stats_.lines;
}

// Negative sizes are first rewritten from the opposite edge, then the rectangle is cut to the
// enclosing one, so a nested scissor can only narrow. x 80..130 inside 0..100 becomes 80..100;
// rectangles that do not meet give a zero size. Each target has its own stack, so a newly pushed
// one starts unclipped.
void GlRenderer::pushScissor(const Rect& designRect) {
    Target& t = target();
    Rect r = designRect;
    if (r.size.width < 0) r = Rect(r.maxX(), r.minY(), -r.size.width, r.size.height);
    if (r.size.height < 0) r = Rect(r.minX(), r.maxY(), r.size.width, -r.size.height);
    if (!t.scissors.empty()) {
        const Rect& outer = t.scissors.back();
        float x0 = std::max(r.minX(), outer.minX()), y0 = std::max(r.minY(), outer.minY());
        float x1 = std::min(r.maxX(), outer.maxX()), y1 = std::min(r.maxY(), outer.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    t.scissors.push_back(r);
}

void GlRenderer::popScissor() {
    Target& t = target();
    KITE_ASSERT(!t.scissors.empty(), "GlRenderer::popScissor without a matching pushScissor");
    if (!t.scissors.empty()) t.scissors.pop_back();
}

// Draws the pending batch into whichever framebuffer is bound, which is why targets are switched
// only after it. State is set from the key each time, so nothing depends on what the previous
// batch left enabled.
void GlRenderer::flush() {
    if (pendingCount_ == 0) return;
    const BatchKey& k = pendingKey_;
    if (k.scissor && (k.sw <= 0 || k.sh <= 0)) {
        pendingCount_ = 0;  // clipped away entirely
        return;
    }
    if (k.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(k.sx, k.sy, k.sw, k.sh);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBlendFunc(k.blend.src, k.blend.dst);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, k.texture);
    glBindBuffer(GL_ARRAY_BUFFER, vbos_[nextVbo_]);
    nextVbo_ = (nextVbo_ + 1) % kStreamBuffers;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // The one copy of the vertices, from where the sprites wrote them; a whole new store each time,
    // so the driver never waits for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingCount_ * sizeof(Quad)), pending_.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    int total = pendingCount_;
    for (int first = 0; first < total; first += kMaxQuadsPerDraw) {
        int n = std::min(kMaxQuadsPerDraw, total - first);
        // Indices restart at 0 in each draw, and GL ES 2 has no base vertex, so the attribute
        // pointers move forward instead. A batch of 20000 quads becomes draws of 16384 and 3616,
        // the second starting at quad 16384.
        if (first > 0) {
            size_t offset = static_cast<size_t>(first) * sizeof(Quad);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, x)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, u)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + offsetof(Vertex, color)));
        }
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }
    pendingCount_ = 0;
}

void GlRenderer::pushTarget(uint32_t fbo, int width, int height, Size design) {
    // Must come before the push: the pending quads belong to the old target, which is still bound
    // here.
    flush();
    targets_.push_back(Target{fbo, ShowAll::compute(width, height, design), {}, false});
    applyTarget();
}

void GlRenderer::popTarget() {
    flush();
    KITE_ASSERT(targets_.size() > 1, "GlRenderer::popTarget without a matching pushTarget");
    // The window's entry stays, because target() needs a non-empty stack.
    if (targets_.size() > 1) targets_.pop_back();
    applyTarget();
}

// Reads the whole target, including any bars outside the design area. GL returns rows bottom
// first, so the loop copies them in reverse: at height 960, output row 0 comes from raw row 959.
Image GlRenderer::readPixels() {
    flush();
    const Target& t = target();
    Image image;
    image.width = t.view.windowWidth;
    image.height = t.view.windowHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(image.width) * image.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.pixels.resize(raw.size());
    size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(raw.data() + (image.height - 1 - y) * row, row, image.pixels.data() + y * row);
    }
    // Blending can leave any alpha in the window's buffer, and a saved picture would show it as
    // transparency. Other targets keep theirs.
    if (t.window) {
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    }
    checkGlError("GlRenderer::readPixels");
    return image;
}

}  // namespace kite
