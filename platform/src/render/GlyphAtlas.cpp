/*
 * Maps a code point, weight and text size to a rectangle of one shared atlas. A lookup that misses
 * the cache rasterises the glyph, finds it a place on a shelf and stages its pixels, which wait
 * until the caller has read the upload list and calls clearUploads(). Once a glyph finds no room,
 * new ones come back invalid until reset(), while cached ones are still served.
 */
#include "render/GlyphAtlas.h"
#include "voltikon/platform/Font.h"
#include <algorithm>
#include <cmath>

namespace voltikon::gfx {

namespace {

// Each step is about 1.35 times the last, so text is never shrunk by more than that from its raster.
constexpr float kSizes[] = {12, 16, 22, 30, 40, 54, 72, 96, 128, 170};
constexpr int kPad = 1; // empty border so the filter never reaches a neighbour

} // namespace

// Needs i < n, since s[i] is read before any length check.
char32_t nextCodepoint(const char* str, std::size_t n, std::size_t& i) {
    const auto* s = reinterpret_cast<const unsigned char*>(str);
    unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = 0;
    char32_t cp = 0, minimum = 0;
    if ((b & 0xE0) == 0xC0)
        extra = 1, cp = b & 0x1F, minimum = 0x80;
    else if ((b & 0xF0) == 0xE0)
        extra = 2, cp = b & 0x0F, minimum = 0x800;
    else if ((b & 0xF8) == 0xF0)
        extra = 3, cp = b & 0x07, minimum = 0x10000;
    else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte sits at i + extra, so that index must be below n: a three-byte
    // sequence at i = 0 needs n >= 3.
    if (i + extra >= n) { // cut off at the end
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms and surrogates: C0 80 decodes to 0, below the minimum 0x80, and
    // yields two U+FFFD, one per byte.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

GlyphAtlas::GlyphAtlas() {
    glyphs_.reserve(1024);
    shelves_.reserve(64);
    uploads_.reserve(256);
}
GlyphAtlas::~GlyphAtlas() = default;

Font& GlyphAtlas::font(bool bold) {
    auto& f = bold ? bold_ : regular_;
    if (!f) {
        // Opened on first use; metrics taken at one pixel scale to any size by multiplication.
        f = std::make_unique<Font>(defaultFontPath(bold));
        FontMetrics m = f->metrics(1.0f);
        ascent1_[bold] = m.ascent;
        line1_[bold] = m.lineHeight;
    }
    return *f;
}

float GlyphAtlas::rasterSizeFor(float px) {
    // Allows about 5% enlargement before stepping up: 31 px gives 29.45 and takes 30, 33 px gives
    // 31.35 and takes 40.
    for (float s : kSizes)
        if (s >= px * 0.95f) return s;
    return kSizes[std::size(kSizes) - 1];
}

float GlyphAtlas::ascent(bool bold, float px) {
    // Called for its side effect: it fills ascent1_ when the font is not loaded yet.
    font(bold);
    return ascent1_[bold] * px;
}
float GlyphAtlas::lineHeight(bool bold, float px) {
    font(bold);
    return line1_[bold] * px;
}

float GlyphAtlas::kerning(char32_t a, char32_t b, bool bold, float px) {
    return font(bold).kerning(a, b, px);
}

bool GlyphAtlas::pack(int w, int h, int& x, int& y) {
    w += 2 * kPad;
    h += 2 * kPad;
    if (w > kWidth) return false;
    Shelf* best = nullptr;
    // The tightest shelf wins, and much taller ones are passed over to save space: h = 22 accepts
    // heights 22 to 31.
    for (Shelf& s : shelves_)
        if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= kWidth &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        if (nextShelfY_ + h > kHeight) return false;
        shelves_.push_back(Shelf{nextShelfY_, h, 0});
        nextShelfY_ += h;
        best = &shelves_.back();
    }
    x = best->x + kPad;
    y = best->y + kPad;
    best->x += w;
    return true;
}

const AtlasGlyph& GlyphAtlas::glyph(char32_t cp, bool bold, float px) {
    float size = rasterSizeFor(px);
    // Code points fit in 21 bits, so weight and size never overlap them; the ladder sizes are
    // whole numbers, so the cast loses nothing.
    std::uint64_t key = std::uint64_t(cp) | (std::uint64_t(bold) << 21) | (std::uint64_t(size) << 22);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    if (full_) return none_;
    Font& f = font(bold);
    GlyphBitmap g = f.rasterizeGlyph(cp, size);
    AtlasGlyph a;
    a.size = size;
    a.advance = g.advance / size;
    a.left = float(g.left);
    a.top = float(g.top);
    a.width = float(g.width);
    a.height = float(g.height);
    a.valid = true;
    // A glyph without a bitmap takes no room but is still cached as valid, for its advance.
    if (g.width > 0 && g.height > 0) {
        int x = 0, y = 0;
        if (!pack(g.width, g.height, x, y)) {
            full_ = true;
            return none_;
        }
        // The border goes up as well: the texture is not cleared, and the filter reaches one pixel out.
        const int pw = g.width + 2 * kPad, ph = g.height + 2 * kPad;
        // An offset, not a pointer, because staged_ may reallocate as it grows.
        const std::size_t at = staged_.size();
        staged_.resize(at + std::size_t(pw) * std::size_t(ph), 0);
        for (int r = 0; r < g.height; ++r)
            std::copy_n(&g.coverage[std::size_t(r) * g.width], g.width,
                        &staged_[at + std::size_t(r + kPad) * pw + kPad]);
        uploads_.push_back(Upload{x - kPad, y - kPad, pw, ph, at});
        a.u0 = float(x) / kWidth;
        a.v0 = float(y) / kHeight;
        a.u1 = float(x + g.width) / kWidth;
        a.v1 = float(y + g.height) / kHeight;
    }
    // References into the map survive later insertions, but not reset().
    return glyphs_.emplace(key, a).first->second;
}

void GlyphAtlas::clearUploads() {
    uploads_.clear();
    staged_.clear();
}

void GlyphAtlas::reset() {
    // What the texture holds from before is never sampled again: every new glyph overwrites its rectangle,
    // border and all.
    glyphs_.clear();
    shelves_.clear();
    // Pending uploads point at places in the old layout, so they go too.
    clearUploads();
    nextShelfY_ = 0;
    full_ = false;
}

} // namespace voltikon::gfx
