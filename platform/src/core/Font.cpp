/*
 * Loads a TrueType font, measures text with it and draws text into masks and images. The
 * constructor maps or reads the file and checks its table directory before the rasteriser sees it.
 * Text is decoded from UTF-8 and split into lines; layOut then places the glyphs and passes each
 * visible bitmap to a sink, which adds coverage or blends colour. Measuring uses the same advances
 * and kerning as drawing, so the two agree on widths.
 */
#include "voltikon/platform/Font.h"
#include "voltikon/platform/Picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <stdexcept>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The one place the TrueType rasteriser is compiled; everything else reaches it through Font.
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace voltikon {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Font files store numbers with the high byte first. The caller must make sure that both bytes are
// inside the data.
std::uint32_t readU16(std::span<const unsigned char> d, std::size_t at) {
    return (std::uint32_t(d[at]) << 8) | d[at + 1];
}

std::uint32_t readU32(std::span<const unsigned char> d, std::size_t at) {
    return (readU16(d, at) << 16) | readU16(d, at + 2);
}

// stb_truetype trusts its input; check the table directory first so a truncated or foreign file is
// reported instead of being read past its end.
bool tableDirectoryFits(std::span<const unsigned char> d) {
    if (d.size() < 12) return false;
    const std::uint32_t tag = readU32(d, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* 'true' */ && tag != 0x4F54544Fu /* 'OTTO' */)
        return false;
    const std::size_t tables = readU16(d, 4);
    // The header takes 12 bytes and each table entry 16, so 10 tables need 172 bytes. This has to
    // hold before the loop reads the entries.
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        // Held in 64 bits so that the sum below cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20 would
        // come out as 0x10 and pass.
        const std::uint64_t offset = readU32(d, entry + 8);
        const std::uint64_t length = readU32(d, entry + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

} // namespace

namespace {

// Hands every code point of UTF-8 text to `out` (a malformed sequence is one U+FFFD).
template <typename Sink> void forEachCodePoint(std::string_view text, Sink&& out) {
    // Read as unsigned, because plain char may be signed and bytes from 0x80 up would turn
    // negative.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest value that needs this many bytes. It rejects overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        char32_t minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            minimum = 0x10000;
        } else {
            out(kReplacement);
            ++i;
            continue;
        }
        // Checks that the sequence ends inside the text. E2 82 AC then builds up as 0x02, 0x82 and
        // 0x20AC, six bits per following byte.
        bool ok = i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out(kReplacement);
            // Moves on by one byte, so the bytes after a bad one are looked at afresh: E2 82 41
            // gives two replacements and then "A".
            ++i;
            continue;
        }
        out(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

} // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is room enough.
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::filesystem::path fontPathIn(const std::filesystem::path& folder, bool bold) {
    const std::filesystem::path file = folder / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    // With an error code, a lookup that fails counts as not found and ends in the message below
    // instead of a filesystem exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("font file not found: " + file.string() +
                                 " (the DejaVu fonts are needed to draw pictures)");
    return file;
}

namespace {
// Handed out by reference so that setFontFolder can change it. The starting value is set on first
// use.
std::filesystem::path& fontFolder() {
    static std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
    return folder;
}
} // namespace

// Affects later calls of defaultFontPath; a Font that is already loaded keeps its file.
void setFontFolder(const std::filesystem::path& folder) {
    fontFolder() = folder;
}

std::filesystem::path defaultFontPath(bool bold) {
    return fontPathIn(fontFolder(), bold);
}

struct Font::Impl {
    std::filesystem::path path;
    std::span<const unsigned char> bytes; // the file: mapped, or read into `data`
    std::vector<unsigned char> data;
    // Set only after a successful mapping, so the destructor knows whether there is anything to
    // unmap.
    void* mapped = nullptr;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0, capHeight = 0;

    Impl() = default;
    // A copy would unmap the same memory a second time.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
#ifndef __EMSCRIPTEN__
        if (mapped) ::munmap(mapped, bytes.size());
#endif
    }

    float scale(float pixelHeight) const {
        return stbtt_ScaleForPixelHeight(&info, pixelHeight);
    }
    int glyph(char32_t cp) const {
        return stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    }

    // Mapped rather than read: measuring and drawing touch a few of its tables, and reading it all took
    // milliseconds of page faults and copying the first time a text was built.
    bool map() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        void* m = MAP_FAILED;
        // An empty file cannot be mapped and is left to read. The mapping stays valid after the
        // descriptor is closed.
        if (::fstat(fd, &st) == 0 && st.st_size > 0)
            m = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (m == MAP_FAILED) return false;
        mapped = m;
        bytes = {static_cast<const unsigned char*>(m), std::size_t(st.st_size)};
        return true;
#endif
    }

    // Used when mapping is unavailable or fails. An empty file leaves bytes empty, and the
    // constructor's check then refuses it.
    void read() {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open font file: " + path.string());
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > 0) {
            data.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(data.data()), size);
            if (!in) throw std::runtime_error("cannot read font file: " + path.string());
        }
        // A view into data, which must not be resized from here on.
        bytes = data;
    }
};

Font::Font(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->path = file;
    if (!impl_->map()) impl_->read();
    const unsigned char* d = impl_->bytes.data();
    // The order matters: the directory check runs first, because the rasteriser's calls after it
    // read from the data. The font info keeps a pointer to these bytes, so they must live as long
    // as it does.
    if (!tableDirectoryFits(impl_->bytes) || stbtt_GetFontOffsetForIndex(d, 0) != 0 ||
        !stbtt_InitFont(&impl_->info, d, 0))
        throw std::runtime_error("not a usable TrueType font: " + file.string());
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
    int x0, y0, x1, y1;
    // The top of a capital H, or the ascent if its box cannot be had.
    impl_->capHeight = stbtt_GetCodepointBox(&impl_->info, 'H', &x0, &y0, &x1, &y1) ? y1 : impl_->ascent;
}

// Defined here, where Impl is complete, as the unique_ptr needs. Moving a Font passes on the
// pointer, so the bytes and the font info stay where they are.
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

const std::filesystem::path& Font::path() const {
    return impl_->path;
}

bool Font::hasGlyph(char32_t codepoint) const {
    // Index 0 is the font's glyph for missing characters.
    return impl_->glyph(codepoint) != 0;
}

// Scales font units to pixels. The font gives the descent as a negative number, so its sign is
// turned to get a depth. With ascent 1900, descent -500 and no line gap, a height of 24 gives a
// scale of 0.01, an ascent of 19, a descent of 5 and a line height of 24.
FontMetrics Font::metrics(float pixelHeight) const {
    const float s = impl_->scale(pixelHeight);
    FontMetrics m;
    m.ascent = impl_->ascent * s;
    m.descent = -impl_->descent * s;
    m.lineGap = impl_->lineGap * s;
    m.lineHeight = m.ascent + m.descent + m.lineGap;
    m.capHeight = impl_->capHeight * s;
    return m;
}

float Font::advance(char32_t codepoint, float pixelHeight) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->glyph(codepoint), &adv, &lsb);
    return adv * impl_->scale(pixelHeight);
}

float Font::kerning(char32_t first, char32_t second, float pixelHeight) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, impl_->glyph(first), impl_->glyph(second)) *
           impl_->scale(pixelHeight);
}

// shiftX is the part of a pixel by which the glyph is moved right before it is sampled.
GlyphBitmap Font::rasterizeGlyph(char32_t codepoint, float pixelHeight, float shiftX) const {
    const float s = impl_->scale(pixelHeight);
    const int g = impl_->glyph(codepoint);
    GlyphBitmap out;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, g, &adv, &lsb);
    out.advance = adv * s;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBoxSubpixel(&impl_->info, g, s, s, shiftX, 0, &x0, &y0, &x1, &y1);
    out.left = x0;
    // Bitmap rows count downwards from the baseline, so y0 is negative for what rises above it. A
    // y0 of -18 gives a top of 18, and with the baseline at row 40 the bitmap starts at row 22.
    out.top = -y0;
    if (x1 <= x0 || y1 <= y0) return out; // blank glyph such as a space
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    stbtt_MakeGlyphBitmapSubpixel(&impl_->info, out.coverage.data(), out.width, out.height, out.width, s, s,
                                  shiftX, 0, g);
    return out;
}

float Font::lineWidth(std::u32string_view line, float pixelHeight) const {
    float width = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        // Zero means there is no glyph before this one, so the first gets no kerning.
        if (prev) width += kerning(prev, c, pixelHeight);
        width += advance(c, pixelHeight);
        prev = c;
    }
    return width;
}

float Font::widestLine(std::string_view utf8, float pixelHeight) const {
    // As measure's width, decoding as it goes: scripts measure in frames, where nothing may allocate.
    float widest = 0, width = 0;
    char32_t prev = 0;
    forEachCodePoint(utf8, [&](char32_t c) {
        if (c == U'\n') {
            widest = std::max(widest, width);
            width = 0;
            prev = 0;
            return;
        }
        // Skipped without touching prev, just as splitLines drops it, so both ways of measuring
        // agree.
        if (c == U'\r') return;
        if (prev) width += kerning(prev, c, pixelHeight);
        width += advance(c, pixelHeight);
        prev = c;
    });
    // The last line has no newline after it to record its width.
    return std::max(widest, width);
}

namespace {

std::vector<std::u32string> splitLines(std::string_view utf8) {
    // Starts with one line, so empty text counts as one line and "a\n" as two.
    std::vector<std::u32string> lines(1);
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    return lines;
}

// Places every glyph of the text and hands its bitmap and top-left pixel to the sink.
template <typename Sink>
void layOut(const Font& font, std::string_view utf8, float x, float top, const TextStyle& style,
            Sink&& sink) {
    const FontMetrics m = font.metrics(style.pixelHeight);
    float baseline = top + m.ascent;
    for (const std::u32string& line : splitLines(utf8)) {
        float pen = x;
        if (style.align != TextAlign::Left) {
            const float w = font.lineWidth(line, style.pixelHeight);
            pen -= style.align == TextAlign::Center ? w / 2 : w;
        }
        char32_t prev = 0;
        for (char32_t c : line) {
            if (prev) pen += font.kerning(prev, c, style.pixelHeight);
            // The pen is split into a whole pixel and a fraction for the rasteriser: 10.25 becomes
            // 10 and 0.25. Rounding down keeps the fraction positive left of zero too: -0.25
            // becomes -1 and 0.75.
            const float whole = std::floor(pen);
            const GlyphBitmap g = font.rasterizeGlyph(c, style.pixelHeight, pen - whole);
            // A blank glyph draws nothing but still moves the pen.
            if (g.width > 0)
                sink(g, static_cast<int>(whole) + g.left, static_cast<int>(std::lround(baseline)) - g.top);
            pen += g.advance;
            prev = c;
        }
        baseline += m.lineHeight * style.lineSpacing;
    }
}

template <typename Visit>
void forEachCovered(const GlyphBitmap& g, int dx, int dy, int width, int height, Visit&& visit) {
    // Clips the bitmap to the target. A glyph 10 wide at dx = -3 starts at its column 3; at dx =
    // 95 in a target 100 wide it stops before column 5. One wholly outside leaves an empty range.
    const int x0 = std::max(0, -dx), x1 = std::min(g.width, width - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(g.height, height - dy);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t c = g.coverage[static_cast<std::size_t>(y) * g.width + x];
            if (c) visit(static_cast<std::size_t>(dy + y) * width + (dx + x), c);
        }
}

} // namespace

TextSize Font::measure(std::string_view utf8, const TextStyle& style) const {
    const FontMetrics m = metrics(style.pixelHeight);
    TextSize size;
    for (const std::u32string& line : splitLines(utf8)) {
        size.width = std::max(size.width, lineWidth(line, style.pixelHeight));
        ++size.lines;
    }
    // Line spacing applies between lines, not after the last. With the ascent 19, descent 5 and
    // line height 24 from above, three lines at spacing 1.5 take 24 + 2 * 24 * 1.5 = 96.
    size.height = m.ascent + m.descent + (size.lines - 1) * m.lineHeight * style.lineSpacing;
    return size;
}

void Font::drawCoverage(CoverageMask& mask, std::string_view utf8, float x, float top,
                        const TextStyle& style) const {
    // Clipping goes by width and height, so a buffer of another size could be written outside its
    // end.
    if (mask.coverage.size() != static_cast<std::size_t>(mask.width) * mask.height)
        throw std::runtime_error("coverage mask size does not match its width and height");
    layOut(*this, utf8, x, top, style, [&](const GlyphBitmap& g, int dx, int dy) {
        forEachCovered(g, dx, dy, mask.width, mask.height, [&](std::size_t at, std::uint8_t c) {
            // Overlapping glyphs add up to full coverage at most: 200 + 100 is stored as 255.
            mask.coverage[at] = static_cast<std::uint8_t>(std::min(255, mask.coverage[at] + c));
        });
    });
}

void Font::draw(RgbaImage& image, std::string_view utf8, float x, float top, const TextStyle& style) const {
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        throw std::runtime_error("image size does not match its width and height");
    const float sa = style.rgba[3] / 255.0f;
    layOut(*this, utf8, x, top, style, [&](const GlyphBitmap& g, int dx, int dy) {
        forEachCovered(g, dx, dy, image.width, image.height, [&](std::size_t at, std::uint8_t c) {
            std::uint8_t* d = &image.rgba[at * 4];
            const float a = sa * c / 255.0f;
            const float da = d[3] / 255.0f;
            // Colours are stored without alpha multiplied in, so the mix is divided by the
            // resulting alpha. Drawing 255 at alpha 0.5 over 0 at alpha 0.5 gives an alpha of 0.75
            // and a colour of 127.5 / 0.75 = 170. An alpha of zero divides by 1 instead.
            const float oa = a + da * (1 - a);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(
                    std::lround((style.rgba[k] * a + d[k] * da * (1 - a)) / (oa > 0 ? oa : 1)));
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        });
    });
}

} // namespace voltikon
