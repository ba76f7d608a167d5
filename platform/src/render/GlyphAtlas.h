#pragma once
// Text glyphs rasterised once with stb_truetype (through Font) into one 8-bit coverage atlas that the
// renderer keeps as a texture. Glyphs are kept at a ladder of pixel sizes; text is drawn from the nearest
// size at or above the one asked for, scaled down a little by the texture filter. Pure CPU: no GL here.
// The atlas's pixels live only in the texture: a new glyph waits, with its empty border, until the renderer
// uploads it, and is then dropped here (a CPU copy of the whole atlas would hold 4 MiB for a few glyphs).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace voltikon {
class Font;
}

namespace voltikon::gfx {

struct AtlasGlyph {
    bool valid = false; // false when the atlas ran out of room; drawn as nothing
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float left = 0, top = 0;     // at the rasterised size: pen to bitmap left, baseline to bitmap top (y up)
    float width = 0, height = 0; // bitmap size at the rasterised size
    float advance = 0;           // pen movement at one pixel of height
    float size = 0;              // the rasterised pixel height
};

class GlyphAtlas {
  public:
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 2048;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph at the rasterised size that serves pixelHeight. Rasterises and packs it on first use.
    const AtlasGlyph& glyph(char32_t cp, bool bold, float pixelHeight);
    float kerning(char32_t a, char32_t b, bool bold, float pixelHeight);
    float advance(char32_t cp, bool bold, float pixelHeight) {
        return glyph(cp, bold, pixelHeight).advance * pixelHeight;
    }
    // Baseline below the top of a line, and baseline to baseline, at pixelHeight.
    float ascent(bool bold, float pixelHeight);
    float lineHeight(bool bold, float pixelHeight);

    // A rectangle of the atlas to write into the texture: rows of w coverage bytes from uploadPixels() + at.
    struct Upload {
        int x, y, w, h;
        std::size_t at;
    };
    // The glyphs packed since the last clearUploads(), each with its empty border.
    const std::vector<Upload>& uploads() const { return uploads_; }
    const std::uint8_t* uploadPixels() const { return staged_.data(); }
    void clearUploads();
    // Set when a glyph found no room; reset() empties the atlas (the renderer does it between frames).
    bool full() const { return full_; }
    void reset();
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Rows from the top that hold glyphs; a texture this tall (of kWidth) holds all of them.
    int usedHeight() const { return nextShelfY_; }

    static float rasterSizeFor(float pixelHeight);

  private:
    Font& font(bool bold);
    bool pack(int w, int h, int& x, int& y);

    struct Shelf {
        int y, height, x;
    };
    std::unique_ptr<Font> regular_, bold_;
    float ascent1_[2] = {0, 0}, line1_[2] = {0, 0}; // at one pixel of height
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::vector<Shelf> shelves_;
    std::vector<Upload> uploads_;
    std::vector<std::uint8_t> staged_;
    int nextShelfY_ = 0;
    bool full_ = false;
    AtlasGlyph none_;
};

// Decodes one UTF-8 code point at s[i], advancing i; malformed bytes give U+FFFD one byte at a time. Used by
// the text layout so that drawing text needs no temporary string.
char32_t nextCodepoint(const char* s, std::size_t n, std::size_t& i);

} // namespace voltikon::gfx
