#pragma once

// TrueType text for pictures and, later, for the desktop renderer's glyph atlas. One Font is one loaded
// font file; sizes are given per call, so one instance serves every size.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace voltikon {

struct RgbaImage;

// Code points of a UTF-8 string. Malformed input (stray continuation bytes, overlong forms, surrogates,
// values above U+10FFFF, cut-off sequences) becomes U+FFFD per offending byte, never an exception: text
// comes from content files and a typo there must not take the picture down with it.
std::u32string decodeUtf8(std::string_view text);

// The DejaVu font the pictures are drawn with. Throws std::runtime_error naming the path when the file
// is not there, so a missing font package reads as such instead of as a broken picture.
std::filesystem::path defaultFontPath(bool bold = false);

// Where defaultFontPath looks from now on (Debian's DejaVu folder unless a program says otherwise; the
// browser build carries its own subset copies).
void setFontFolder(const std::filesystem::path& folder);

// The same lookup in another folder (DejaVuSans.ttf / DejaVuSans-Bold.ttf there).
std::filesystem::path fontPathIn(const std::filesystem::path& folder, bool bold = false);

// Vertical metrics in pixels at one pixel height; y grows downwards, the baseline is 0.
struct FontMetrics {
    float ascent = 0;     // baseline to the top of the tallest glyph (positive)
    float descent = 0;    // baseline to the bottom of the lowest glyph (positive)
    float lineGap = 0;    // extra space the font asks for between lines
    float lineHeight = 0; // ascent + descent + lineGap: baseline to baseline
    float capHeight = 0;  // baseline to the top of a capital H
};

// One glyph's coverage, 0 (none) to 255 (full), row-major from the top row.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;      // pen position to the bitmap's left column
    int top = 0;       // baseline to the bitmap's top row, positive upwards
    float advance = 0; // pen movement after this glyph, in pixels (before kerning)
    std::vector<std::uint8_t> coverage;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float pixelHeight = 32; // ascender top to descender bottom, as stb_truetype scales
    std::uint8_t rgba[4] = {255, 255, 255, 255};
    TextAlign align = TextAlign::Left;
    float lineSpacing = 1; // multiple of the font's line height between the lines of '\n'-broken text
};

struct TextSize {
    float width = 0;  // widest line's advance width
    float height = 0; // first line's top to last line's bottom
    int lines = 0;
};

// An 8-bit coverage canvas that text is drawn into before it is coloured (so outlines can grow from it).
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
  public:
    // Loads and parses the file; throws std::runtime_error naming the path when it cannot be read or is
    // not a TrueType font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& path() const;

    bool hasGlyph(char32_t codepoint) const;
    FontMetrics metrics(float pixelHeight) const;
    float advance(char32_t codepoint, float pixelHeight) const;
    // Extra pen movement between the two glyphs (negative pulls them together).
    float kerning(char32_t first, char32_t second, float pixelHeight) const;

    // The glyph as an atlas would store it. shiftX (0 to 1) renders it that far right of the pixel grid,
    // which keeps spacing even when glyphs are placed at fractional pen positions.
    GlyphBitmap rasterizeGlyph(char32_t codepoint, float pixelHeight, float shiftX = 0) const;

    TextSize measure(std::string_view utf8, const TextStyle& style) const;
    float lineWidth(std::u32string_view line, float pixelHeight) const;
    // measure(utf8, style).width for that pixel height, without allocating.
    float widestLine(std::string_view utf8, float pixelHeight) const;

    // Adds the text's coverage to the mask. x is the left edge, centre or right edge of every line by
    // style.align; top is the top of the first line (its baseline lies one ascent lower).
    void drawCoverage(CoverageMask& mask, std::string_view utf8, float x, float top,
                      const TextStyle& style) const;
    // Draws the text in style.rgba over the image (straight alpha, source-over).
    void draw(RgbaImage& image, std::string_view utf8, float x, float top, const TextStyle& style) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace voltikon
