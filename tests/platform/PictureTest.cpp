/*
 * Checks font rasterising and the JSON picture recipes by measuring pixels rather than comparing
 * with stored images. A recipe comes from the content folder through readRecipe, or is built in
 * place with canvas, and renderPictureRecipe turns it into an RgbaImage. inkOf and differenceOf
 * reduce such an image to bounds and a pixel count, which the tests compare with numbers worked
 * out from the geometry. Failure tests go the other way: messageOf turns the exception into text
 * that is searched for the expected words. The tests share nothing but constants and the two
 * lazily loaded fonts, so they can run in any order.
 */
#include "voltikon/platform/Font.h"
#include "voltikon/platform/Picture.h"
#include "device/Tunables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Setting VOLTIKON_DUMP_PICTURES=<folder> writes every rendered picture there as PNG, for looking at them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using nlohmann::json;
using namespace voltikon;

namespace {

// Root of the recipe files, fixed at build time by the macro. Picture names such as "GUI/star" are
// paths below it without the .json ending.
const std::filesystem::path kPictures = std::filesystem::path(VOLTIKON_CONTENT_DIR) / "pictures";
// Language prefixes of the picture names. A code added here makes the index test demand eleven
// more pictures and the banner test render six of them.
const std::vector<std::string> kCodes = {"en", "de", "fr", "es", "it", "hu", "sk",
                                         "pl", "tr", "gr", "pt", "nl", "ru"};

// The name may contain a folder. A malformed file makes json::parse throw, which fails the calling
// test.
json readRecipe(const std::string& name) {
    std::ifstream in(kPictures / (name + ".json"));
    // Without this check a missing file would surface as a parse error on empty input that does
    // not say which recipe was wanted.
    if (!in) throw std::runtime_error("no recipe file for " + name);
    return json::parse(in);
}

// Keeps the order and any repeated entries of the index, which the duplicate check in the index
// test depends on.
std::vector<std::string> indexNames() {
    std::ifstream in(kPictures / "index.json");
    return json::parse(in).at("pictures").get<std::vector<std::string>>();
}

// Points at the four bytes R, G, B, A of a pixel in the row-major buffer. In a 100 px wide image
// (20, 20) starts at byte (20 * 100 + 20) * 4 = 8080. Nothing checks the range, so callers must
// stay inside the image, and the pointer lives no longer than the image. The cast widens the row
// product before it can overflow an int.
const std::uint8_t* px(const RgbaImage& img, int x, int y) {
    return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

// Alpha counts as part of the colour, so one colour at two opacities gives two. Counting stops at
// 65, enough for a "does it look blank" test without collecting every shade of a gradient.
std::size_t distinctColours(const RgbaImage& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        std::uint32_t v;
        // Copying avoids reading bytes through a pointer of another type. The byte order does not
        // matter, since the values are only compared with each other.
        std::memcpy(&v, &img.rgba[i], 4);
        seen.insert(v);
        if (seen.size() > 64) break;
    }
    return seen.size();
}

// Bounding box of some pixels, with both ends inclusive, so the width is x1 - x0 + 1. The start
// values lie beyond any real image on the wrong side, so the first pixel found sets all four
// bounds. While count is 0 the bounds and middles mean nothing.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    // The extra 1 accounts for the width of the last pixel: columns 10 to 19 cover the span 10 to
    // 20, whose middle is 15, not 14.5.
    float midX() const { return (x0 + x1 + 1) / 2.0f; }
    float midY() const { return (y0 + y1 + 1) / 2.0f; }
};

// Bounds of the pixels whose alpha is above the threshold.
Ink inkOf(const RgbaImage& img, int threshold = 127) {
    // The default threshold of 127 takes pixels that are at least half opaque, so the faint fringe
    // of an antialiased edge does not widen the bounds.
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (px(img, x, y)[3] > threshold) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// Bounds of the pixels where two same-sized pictures differ.
Ink differenceOf(const RgbaImage& a, const RgbaImage& b) {
    // There is no threshold here: one step in one channel makes a pixel count. The loops run over
    // the size of a, so a smaller b would be read past its end.
    Ink ink;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp(px(a, x, y), px(b, x, y), 4) != 0) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// Fully transparent, so whatever inkOf finds afterwards was drawn by the test.
RgbaImage blank(int w, int h) {
    return RgbaImage{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
}

// Sets no background, so pixels no operation touches keep alpha 0. Many tests below rely on that
// when they read alpha as coverage.
json canvas(int w, int h, json ops) {
    return json{{"width", w}, {"height", h}, {"ops", std::move(ops)}};
}

// Loaded on first use and kept until the program ends. A font that cannot be loaded therefore
// fails the test that asks for it instead of stopping the program before any test runs.
const Font& regular() {
    static const Font font(defaultFontPath());
    return font;
}

const Font& bold() {
    static const Font font(defaultFontPath(true));
    return font;
}

// Returns the text of the runtime_error thrown by f. Other exception types pass through and fail
// the test, and those of the JSON library are among them, as they do not derive from
// runtime_error. The renderer thus has to report a bad recipe in its own words.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Matches none of the texts searched for, so a call that wrongly succeeds fails the test, and
    // this shows up in the failure message.
    return "(no exception)";
}

} // namespace

// --- Font ------------------------------------------------------------------------------------------

TEST(FontTest, DecodesUtf8AndReplacesMalformedBytes) {
    // The decoder gives one replacement character per bad byte, not per broken sequence, and
    // resumes at the next byte. E2 82 followed by "z" yields two replacements and then the z, so a
    // cut-off sequence does not swallow the good character after it.
    const std::u32string R(1, U'\uFFFD');
    const struct {
        const char* name;
        std::string in;
        std::u32string out;
    } cases[] = {
        {"ascii", "Ab!", U"Ab!"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", U"a" + R + U"z"},
        {"cut off at the end", "a\xC3", U"a" + R},
        {"cut off by ascii", "\xE2\x82z", R + R + U"z"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"invalid lead byte", "\xFF", R},
        {"empty", "", U""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeUtf8(c.in), c.out) << c.name;
}

TEST(FontTest, CoversEveryLanguageOfTheGame) {
    // Greek, Cyrillic, and the accented Latin letters of the other languages. A letter missing
    // from either face matters because rendering a recipe text with such a letter is an error, as
    // the malformed recipe test shows.
    const char* samples[] = {
        "Ρυθμίσεις Ένταση μουσικής Μπράβο! Νέο ρεκόρ! ΣΥΓΧΑΡΗΤΗΡΙΑ",
        "Громкость звука Отлично! Новый рекорд! ПОЗДРАВЛЯЕМ Ёё",
        "őűŐŰłżźąęśćńŁŻŹĄĘŚĆŃğışİĞŞčšžťďĺľôČŠŽŤĎĹĽÔãõÃÕçÇñÑüÜöÖäÄßàèìòùâêîûéáíóúý¡¿",
    };
    for (const Font* font : {&regular(), &bold()})
        for (const char* s : samples)
            for (char32_t c : decodeUtf8(s))
                EXPECT_TRUE(font->hasGlyph(c)) << font->path() << " lacks U+" << std::hex << unsigned(c);
    // A private-use code point as the counter-check: a hasGlyph that said yes to everything would
    // pass the loop above.
    EXPECT_FALSE(regular().hasGlyph(U'\U0010FFFD'));
}

TEST(FontTest, MissingOrBrokenFontFilesAreNamed) {
    EXPECT_EQ(defaultFontPath().filename(), "DejaVuSans.ttf");
    EXPECT_EQ(defaultFontPath(true).filename(), "DejaVuSans-Bold.ttf");

    const std::string missingDir = "/nonexistent/voltikon-fonts";
    // Looking up the path already fails when the file is missing, and the message must hold the
    // full path so that the user can see where the font was expected.
    EXPECT_NE(messageOf([&] { fontPathIn(missingDir); }).find(missingDir + "/DejaVuSans.ttf"),
              std::string::npos);
    EXPECT_NE(messageOf([&] { fontPathIn(missingDir, true); }).find("DejaVuSans-Bold.ttf"),
              std::string::npos);
    EXPECT_NE(messageOf([&] { Font f(missingDir + "/x.ttf"); }).find(missingDir + "/x.ttf"),
              std::string::npos);

    // A file that is not a font, and a real font cut short, must be refused rather than read past the end.
    const auto dir = std::filesystem::temp_directory_path() / "voltikon-font-test";
    std::filesystem::create_directories(dir);
    std::ifstream real(defaultFontPath(), std::ios::binary);
    // The start of a real font contains its table directory, whose offsets now point beyond the
    // 4096 bytes kept. That gets further into the loader than plain text or an empty file does.
    std::string head(4096, '\0');
    real.read(head.data(), static_cast<std::streamsize>(head.size()));
    const struct {
        const char* file;
        std::string bytes;
    } broken[] = {{"text.ttf", "this is not a font"}, {"empty.ttf", ""}, {"cut.ttf", head}};
    for (const auto& b : broken) {
        const auto path = dir / b.file;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before Font opens the file.
        std::ofstream(path, std::ios::binary) << b.bytes;
        const std::string msg = messageOf([&] { Font f(path); });
        EXPECT_NE(msg.find(path.string()), std::string::npos) << b.file << ": " << msg;
        EXPECT_NE(msg.find("not a usable TrueType font"), std::string::npos) << b.file << ": " << msg;
    }
    std::filesystem::remove_all(dir);
}

TEST(FontTest, RasterisesGlyphsWithMetrics) {
    // The pixel height of a style is ascent plus descent, not the height of a capital.
    const float h = 40;
    const FontMetrics m = regular().metrics(h);
    EXPECT_NEAR(m.ascent + m.descent, h, 0.5f);
    EXPECT_GT(m.capHeight, h * 0.5f);
    EXPECT_LT(m.capHeight, m.ascent);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);

    const GlyphBitmap a = regular().rasterizeGlyph(U'H', h);
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.coverage.size(), static_cast<std::size_t>(a.width) * a.height);
    // top is measured upwards from the baseline. An H stands on the baseline and has no descender,
    // so both its top and its height come to the cap height, give or take a row for antialiasing.
    EXPECT_NEAR(a.top, m.capHeight, 1.5f);
    EXPECT_NEAR(a.height, m.capHeight, 1.5f);
    EXPECT_EQ(*std::max_element(a.coverage.begin(), a.coverage.end()), 255);
    // The bitmap and the plain advance query must agree, or drawn text would drift from its
    // measured width.
    EXPECT_NEAR(a.advance, regular().advance(U'H', h), 1e-4f);

    // A space has no pixels but still moves the pen, so code that lays out glyphs must not skip
    // those with an empty bitmap.
    const GlyphBitmap space = regular().rasterizeGlyph(U' ', h);
    EXPECT_EQ(space.width, 0);
    EXPECT_TRUE(space.coverage.empty());
    EXPECT_GT(space.advance, 0);

    // Twice the size, twice the advance; the bold face is wider.
    EXPECT_NEAR(regular().advance(U'W', 2 * h), 2 * regular().advance(U'W', h), 0.01f);
    EXPECT_GT(bold().lineWidth(U"Wide", h), regular().lineWidth(U"Wide", h));
    // Negative kerning pulls the pair together.
    EXPECT_LT(regular().kerning(U'A', U'V', h), 0);
    // Compared exactly: a line is the plain sum of its advances and kerning, with no rounding to
    // whole pixels between glyphs.
    EXPECT_EQ(regular().lineWidth(U"AV", h),
              regular().advance(U'A', h) + regular().advance(U'V', h) + regular().kerning(U'A', U'V', h));
}

TEST(FontTest, AlignsAndBreaksLines) {
    TextStyle style;
    style.pixelHeight = 30;
    const int W = 400, H = 120;
    const float width = regular().measure("Hello", style).width;

    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.align = align;
        // The anchor x is the left edge, the middle or the right edge of the line: 20, 200 or 380
        // here.
        const float x = align == TextAlign::Left ? 20 : align == TextAlign::Center ? W / 2.0f : W - 20;
        RgbaImage img = blank(W, H);
        regular().draw(img, "Hello", x, 10, style);
        const Ink ink = inkOf(img);
        ASSERT_FALSE(ink.empty());
        // The measured width includes the blank margins beside the first and last letter, which
        // leave no ink, hence the slack of 6 px.
        EXPECT_NEAR(ink.x1 - ink.x0 + 1, width, 6);
        // Picks the part of the ink that should sit on the anchor. On the right the last inked
        // column is inclusive, so column 379 means an edge at 380.
        const float expected = align == TextAlign::Left     ? ink.x0
                               : align == TextAlign::Center ? ink.midX()
                                                            : ink.x1 + 1;
        EXPECT_NEAR(expected, x, 4) << "alignment " << static_cast<int>(align);
    }

    // Two lines: one line height apart, each aligned on its own.
    style.align = TextAlign::Center;
    const FontMetrics m = regular().metrics(style.pixelHeight);
    const TextSize two = regular().measure("Hi\nthere", style);
    EXPECT_EQ(two.lines, 2);
    // The first line counts with ascent and descent, the second adds one line height. The width is
    // that of the wider line, here "there".
    EXPECT_NEAR(two.height, m.ascent + m.descent + m.lineHeight, 1e-3f);
    EXPECT_NEAR(two.width, regular().lineWidth(U"there", style.pixelHeight), 1e-3f);

    RgbaImage one = blank(W, H), both = blank(W, H);
    regular().draw(one, "Hi", W / 2.0f, 10, style);
    regular().draw(both, "Hi\nthere", W / 2.0f, 10, style);
    const Ink a = inkOf(one), b = inkOf(both);
    // A second line must not move the first one.
    EXPECT_EQ(a.y0, b.y0);
    // Both lines end on their baselines, so the lowest ink moves down by about one line height.
    // The factor 0.7 leaves room for rounding and for letter shapes.
    EXPECT_GT(b.y1 - a.y1, m.lineHeight * 0.7f);
    EXPECT_NEAR(a.midX(), W / 2.0f, 3);
}

// Scripts measure texts in frames with widestLine, which must give what measure gives: kerning pairs, line
// breaks, carriage returns, malformed bytes, non-Latin text.
TEST(FontTest, WidestLineIsTheWidthMeasureGives) {
    TextStyle style;
    // The texts put the wider line both first and last, so an implementation that kept the first
    // or the last width would fail on one of them. The comparison is exact, so the two functions
    // have to add up the same values.
    style.pixelHeight = 37;
    for (const char* text : {"", "AV", "Hi\nthere", "there\nHi", "A\r\nV", "A\rV", "\n\n", "x\xff\xfey",
                             "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(regular().widestLine(text, style.pixelHeight), regular().measure(text, style).width);
    }
}

TEST(FontTest, DrawsInTheStyleColourOverWhatIsThere) {
    // Starts from an opaque picture, so that blending the partly covered edge pixels can be
    // checked: alpha has to stay 255 there too.
    RgbaImage img = blank(200, 80);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        img.rgba[i + 3] = 255; // opaque black
    TextStyle style;
    style.pixelHeight = 60;
    style.rgba[0] = 250;
    style.rgba[1] = 20;
    style.rgba[2] = 30;
    regular().draw(img, "I", 20, 5, style);
    int full = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        EXPECT_EQ(img.rgba[i + 3], 255);
        // A fully covered pixel must take the style colour exactly, with no loss of a step through
        // blending. The stem of a 60 px "I" is thick enough for more than 50 such pixels.
        if (img.rgba[i] == 250 && img.rgba[i + 1] == 20 && img.rgba[i + 2] == 30) ++full;
    }
    EXPECT_GT(full, 50);

    // The mask claims 10 by 10 pixels but holds 3 bytes instead of 100. drawCoverage has to
    // compare the two before it writes, or it would run past the buffer.
    CoverageMask mask{10, 10, std::vector<std::uint8_t>(3)};
    EXPECT_THROW(regular().drawCoverage(mask, "x", 0, 0, style), std::runtime_error);
}

// --- recipes of the game ---------------------------------------------------------------------------

TEST(PictureContentTest, IndexListsEveryRecipeAndEveryPictureTheGameLoads) {
    const std::vector<std::string> names = indexNames();
    // The set drops repeated names, so a size below that of the list reveals a duplicate.
    const std::set<std::string> listed(names.begin(), names.end());
    EXPECT_EQ(listed.size(), names.size()) << "duplicate index entries";

    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kPictures)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // Turns the file path into the form used by the index: relative, without extension, and
        // with forward slashes on every platform.
        std::string rel = std::filesystem::relative(e.path(), kPictures).replace_extension().generic_string();
        if (rel != "index") files.insert(rel);
    }
    // Comparing whole sets catches both mistakes: a recipe file nobody listed, and an index entry
    // without a file.
    EXPECT_EQ(files, listed);

    // Names written out by hand and by pattern, so the index is checked against a list that does
    // not come from the folder itself.
    std::vector<std::string> needed = {"GUI/star", "GUI/white", "GUI/panel"};
    for (int n = 0; n <= 3; ++n)
        needed.push_back("GUI/stars" + std::to_string(n));
    // The level takes two digits: level 7 gives "GUI/hint0107" and level 12 gives "GUI/hint0112".
    for (int level = 1; level <= 18; ++level)
        needed.push_back("GUI/hint01" + std::string(level < 10 ? "0" : "") + std::to_string(level));
    for (const char* b : {"back", "reload", "hint", "next"}) {
        needed.push_back(std::string("GUI/button_") + b);
        needed.push_back(std::string("GUI/button_") + b + "_pressed");
    }
    // 13 languages times 11 endings make 143 names.
    for (const std::string& code : kCodes)
        for (const char* suffix :
             {"_flag", "_welldone", "_newrecord", "_options_off", "_options_on", "_quit_off", "_quit_on",
              "_moregadgets_off", "_moregadgets_on", "_resetgame_off", "_resetgame_on"})
            needed.push_back("GUI/" + code + suffix);
    for (const std::string& n : needed)
        EXPECT_TRUE(listed.count(n)) << n << " is missing from the index";
}

TEST(PictureContentTest, EveryRecipeRendersAPicture) {
    // An empty folder name means that nothing is written.
    const std::string& dumpDir = device::tunables().dumpPictures;
    for (const std::string& name : indexNames()) {
        SCOPED_TRACE(name);
        const json recipe = readRecipe(name);
        RgbaImage img;
        // An ASSERT leaves the whole test, so the first recipe that throws hides the results of
        // those after it in the index.
        ASSERT_NO_THROW(img = renderPictureRecipe(recipe));
        EXPECT_EQ(img.width, recipe.at("width").get<int>());
        EXPECT_EQ(img.height, recipe.at("height").get<int>());
        // Must hold before the checks below, which walk the buffer by width and height.
        ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4);
        // The one picture that is meant to be a single flat colour, and which would fail the blank
        // check in the other branch.
        if (name == "GUI/white") {
            EXPECT_TRUE(
                std::all_of(img.rgba.begin(), img.rgba.end(), [](std::uint8_t v) { return v == 255; }));
        } else {
            // An untouched canvas has one colour, while real artwork with antialiased edges easily
            // reaches eight.
            EXPECT_GE(distinctColours(img), 8u) << "looks blank";
            // A cutscene's lit lamps are laid over its machine: lenses and their glow, little else.
            const bool overlay = name.rfind("GUI/machine", 0) == 0 && name.ends_with("_lit");
            // At least half-opaque pixels must cover more than 5 % of the picture, or 0.5 % for an
            // overlay. For 600 by 600 pixels that is more than 18000 or 1800.
            EXPECT_GT(inkOf(img).count,
                      static_cast<std::size_t>(img.width) * img.height / (overlay ? 200 : 20))
                << "mostly empty";
        }
        // rfind with position 0 looks at the start of the name only, so this is a prefix test.
        if (name.rfind("GUI/hint", 0) == 0) {
            EXPECT_EQ(img.width, 600);
            EXPECT_EQ(img.height, 600);
        }
        if (!dumpDir.empty()) {
            const auto file = std::filesystem::path(dumpDir) / (name + ".png");
            // Names contain a folder such as GUI, which has to exist before the PNG can be
            // written.
            std::filesystem::create_directories(file.parent_path());
            stbi_write_png(file.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
        }
    }
}

// Removes the text operations so their contribution can be seen as the difference.
json withoutText(json ops) {
    // Takes its argument by value because it rewrites nested groups in place. The remaining
    // operations keep their order, so the two renderings differ by the words alone. Lists under
    // "defs" are not visited, so text drawn through a "use" operation would stay.
    json out = json::array();
    for (json& op : ops) {
        if (op.at("op") == "text") continue;
        // Groups carry their own list of operations, so text is removed at any depth.
        if (op.contains("ops")) op["ops"] = withoutText(op["ops"]);
        out.push_back(op);
    }
    return out;
}

TEST(PictureContentTest, EveryLanguageBannerAndButtonShowsItsWords) {
    for (const std::string& code : kCodes)
        for (const char* suffix :
             {"_welldone", "_newrecord", "_options_off", "_quit_on", "_moregadgets_off", "_resetgame_on"}) {
            const std::string name = "GUI/" + code + suffix;
            SCOPED_TRACE(name);
            json recipe = readRecipe(name);
            const RgbaImage with = renderPictureRecipe(recipe);
            // Stays null unless a text operation is found at the top level, which the assertion
            // below reports. With several, the last one is used.
            json words;
            for (const json& op : recipe.at("ops"))
                if (op.at("op") == "text") words = op;
            ASSERT_TRUE(words.is_object()) << "no text operation";
            // Done after the full picture is rendered. words is a copy, so it outlives the
            // operation removed here.
            recipe["ops"] = withoutText(recipe["ops"]);
            const Ink diff = differenceOf(with, renderPictureRecipe(recipe));
            // The words cover a fair share of a wide box around their anchor.
            ASSERT_GT(diff.count, 600u);
            // The anchor has to lie strictly inside the changed area, which expects the words to
            // be laid out around their anchor rather than starting at it.
            const float x = words.at("x").get<float>(), y = words.at("y").get<float>();
            EXPECT_LT(diff.x0, x);
            EXPECT_GT(diff.x1, x);
            EXPECT_LT(diff.y0, y);
            EXPECT_GT(diff.y1, y);
            // Guards against words shrunk to a speck: on a 400 px wide picture they must span more
            // than 50 px.
            EXPECT_GT(diff.x1 - diff.x0, with.width / 8);
        }
}

// --- the recipe language ---------------------------------------------------------------------------

TEST(PictureTest, FillsShapesWithAntialiasedEdges) {
    const RgbaImage img = renderPictureRecipe(
        canvas(100, 60,
               {{{"op", "rect"}, {"x", 10}, {"y", 10}, {"w", 30.5}, {"h", 20}, {"fill", "#ff0000"}},
                {{"op", "circle"}, {"cx", 75}, {"cy", 30}, {"r", 20}, {"fill", "#00ff00"}}}));
    EXPECT_EQ(std::vector<std::uint8_t>(px(img, 20, 20), px(img, 20, 20) + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(px(img, 5, 5)[3], 0);
    EXPECT_NEAR(px(img, 40, 20)[3], 128, 3); // the half-covered column at x = 40.5
    EXPECT_EQ(px(img, 41, 20)[3], 0);

    // Alpha read as coverage and summed gives the area of the circle in pixels, about 1257 for
    // radius 20, to within 1 %. The columns start at 55, the left edge of the circle, which leaves
    // out the rectangle ending at 40.5.
    double area = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 55; x < 100; ++x)
            area += px(img, x, y)[3] / 255.0;
    EXPECT_NEAR(area, 3.14159265 * 400, 3.14159265 * 400 * 0.01);

    // Flat ellipses stress the distance estimate that whole tiles are skipped or filled by.
    for (const auto& [rx, ry] : {std::pair{190.0, 6.0}, std::pair{7.0, 140.0}, std::pair{120.0, 90.0}}) {
        // Each ellipse fits inside the canvas, so its summed coverage must equal pi * rx * ry:
        // about 3581 for 190 by 6. A tile wrongly skipped or filled would shift the sum by more
        // than the 1 % allowed.
        const RgbaImage e = renderPictureRecipe(canvas(
            400, 300,
            {{{"op", "ellipse"}, {"cx", 200}, {"cy", 150}, {"rx", rx}, {"ry", ry}, {"fill", "#fff"}}}));
        double covered = 0;
        for (std::size_t i = 3; i < e.rgba.size(); i += 4)
            covered += e.rgba[i] / 255.0;
        EXPECT_NEAR(covered, 3.14159265 * rx * ry, 3.14159265 * rx * ry * 0.01) << rx << " x " << ry;
    }
}

TEST(PictureTest, StrokesOutlinesLinesAndArcs) {
    // The three shapes are placed so that each sample point below is decided by one of them.
    const RgbaImage img = renderPictureRecipe(canvas(120, 120,
                                                     {{{"op", "rect"},
                                                       {"x", 10},
                                                       {"y", 10},
                                                       {"w", 100},
                                                       {"h", 100},
                                                       {"radius", 20},
                                                       {"stroke", "#fff"},
                                                       {"strokeWidth", 4}},
                                                      {{"op", "line"},
                                                       {"x1", 30},
                                                       {"y1", 60},
                                                       {"x2", 90},
                                                       {"y2", 60},
                                                       {"width", 6},
                                                       {"color", "#0000ff"},
                                                       {"cap", "butt"}},
                                                      {{"op", "arc"},
                                                       {"cx", 60},
                                                       {"cy", 60},
                                                       {"r", 30},
                                                       {"start", 0},
                                                       {"end", 90},
                                                       {"width", 4},
                                                       {"color", "#00ff00"}}}));
    EXPECT_EQ(px(img, 60, 11)[3], 255);           // on the outline
    EXPECT_EQ(px(img, 60, 40)[3], 0);             // inside an outline only
    // The centre of this pixel is about 26 px from the corner's centre at (30, 30), well beyond
    // the radius of 20.
    EXPECT_EQ(px(img, 11, 11)[3], 0);             // the rounded corner is cut off
    EXPECT_EQ(px(img, 60, 60)[2], 255);           // the line
    EXPECT_EQ(px(img, 28, 60)[3], 0);             // butt end: nothing before x = 30
    // Pixel (81, 38) has its centre 21.5 px right of and above the middle, which is 30.4 px away
    // and so within the 4 px wide band around radius 30. The offsets differ, 21 and 22, because a
    // pixel's centre lies half a pixel past its corner.
    EXPECT_EQ(px(img, 60 + 21, 60 - 22)[1], 255); // the arc at 45 degrees, clockwise from 12 o'clock
    EXPECT_EQ(px(img, 60 - 22, 60 - 22)[1], 0);   // not at -45 degrees
}

TEST(PictureTest, StarsHaveTheirPoints) {
    // Five points is the default, with one of them straight up. inner is a share of r, so the
    // notches lie 0.4 * 40 = 16 px from the centre.
    const RgbaImage img = renderPictureRecipe(
        canvas(100, 100,
               {{{"op", "star"}, {"cx", 50}, {"cy", 50}, {"r", 40}, {"inner", 0.4}, {"fill", "#ffd700"}}}));
    EXPECT_EQ(px(img, 50, 50)[3], 255);
    EXPECT_EQ(px(img, 50, 13)[3], 255); // the top point
    EXPECT_EQ(px(img, 50, 89)[3], 0);   // between the two lower points
    EXPECT_EQ(px(img, 25, 20)[3], 0);   // between the top and the upper left point
    // With six points the star has one straight down as well, its tip at y = 90, where the
    // five-pointed one has a notch.
    const RgbaImage six = renderPictureRecipe(canvas(100, 100,
                                                     {{{"op", "star"},
                                                       {"cx", 50},
                                                       {"cy", 50},
                                                       {"r", 40},
                                                       {"inner", 0.4},
                                                       {"points", 6},
                                                       {"fill", "#ffd700"}}}));
    EXPECT_EQ(px(six, 50, 85)[3], 255); // a six-pointed star has a bottom point
}

TEST(PictureTest, GradientsRunBetweenTheirStops) {
    // The width of 101 puts the centre of pixel 50 at 50.5, exactly halfway along the gradient, so
    // it must come out mid-grey. The end pixels are sampled half a pixel inside the stops and so
    // are not quite black and white.
    const RgbaImage img = renderPictureRecipe(
        json{{"width", 101},
             {"height", 4},
             {"background", {{"linear", {0, 0, 101, 0}}, {"stops", {{0, "#000000"}, {1, "#ffffff"}}}}}});
    EXPECT_LT(px(img, 0, 0)[0], 5);
    EXPECT_GT(px(img, 100, 0)[0], 250);
    EXPECT_NEAR(px(img, 50, 2)[0], 128, 3);
    // The eight-digit colour carries alpha in its last two digits, so this gradient fades from
    // opaque to clear red. Pixel (1, 1) is about 40 px from the centre, past the radius of 30,
    // where the last stop continues.
    const RgbaImage radial = renderPictureRecipe(
        canvas(60, 60,
               {{{"op", "rect"},
                 {"x", 0},
                 {"y", 0},
                 {"w", 60},
                 {"h", 60},
                 {"fill", {{"radial", {30, 30, 30}}, {"stops", {{0, "#ff0000"}, {1, "#ff000000"}}}}}}}));
    EXPECT_GT(px(radial, 30, 30)[3], 245);
    EXPECT_LT(px(radial, 1, 1)[3], 5);
}

// Brushed metal: streaks that run along the rows (or columns), only inside the rectangle, the same for the
// same seed and others for another one.
TEST(PictureTest, GrainDrawsStreaksAlongItsRowsFromItsSeed) {
    auto grain = [](json extra) {
        json op = {{"op", "grain"},      {"x", 8},       {"y", 8}, {"w", 48}, {"h", 48},
                   {"color", "#000000"}, {"amount", 0.6}};
        // update overwrites fields that exist and adds those that do not, so a call names just
        // what differs from the base operation.
        op.update(extra);
        return renderPictureRecipe(canvas(64, 64, json::array({op})));
    };
    const RgbaImage a = grain({{"seed", 4}}), again = grain({{"seed", 4}}), other = grain({{"seed", 5}});
    EXPECT_EQ(a.rgba, again.rgba);
    EXPECT_NE(a.rgba, other.rgba);
    // Outside the rectangle nothing; inside, up to the amount.
    int outside = 0, strongest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The rectangle starts at 8 and is 48 wide, so 55 is its last row and column.
            const bool in = x >= 8 && x < 56 && y >= 8 && y < 56;
            if (!in) outside += px(a, x, y)[3];
            if (in) strongest = std::max(strongest, int(px(a, x, y)[3]));
        }
    EXPECT_EQ(outside, 0);
    // An amount of 0.6 allows an alpha of 0.6 * 255 = 153, plus one for rounding. The lower bound
    // on the next line rejects a grain too faint to see.
    EXPECT_LE(strongest, 154);
    EXPECT_GT(strongest, 60);
    // Streaks: neighbours along a row differ far less than neighbours across the rows.
    auto roughness = [](const RgbaImage& img, int dx, int dy) {
        // Sums the alpha steps between each pixel and its neighbour at (dx, dy). The loops stop at
        // 54 so that the neighbour is still inside the rectangle, whose edge would otherwise add a
        // jump unrelated to the streaks.
        long sum = 0;
        for (int y = 8; y < 55; ++y)
            for (int x = 8; x < 55; ++x)
                sum += std::abs(int(px(img, x, y)[3]) - int(px(img, x + dx, y + dy)[3]));
        return sum;
    };
    // Along the streaks the picture must be more than three times smoother than across them. The
    // vertical grain below must show the same with the directions swapped.
    EXPECT_LT(roughness(a, 1, 0) * 3, roughness(a, 0, 1));
    const RgbaImage down = grain({{"seed", 4}, {"vertical", true}});
    EXPECT_LT(roughness(down, 0, 1) * 3, roughness(down, 1, 0));
}

TEST(PictureTest, GroupsClipFadeAndReuseDefinitions) {
    const json square = {{"op", "rect"}, {"x", 0}, {"y", 0}, {"w", 10}, {"h", 10}, {"fill", "#ffffff"}};
    const RgbaImage clipped = renderPictureRecipe(canvas(
        100, 100,
        {{{"op", "group"},
          {"clip", {{"op", "circle"}, {"cx", 50}, {"cy", 50}, {"r", 30}}},
          {"ops", {{{"op", "rect"}, {"x", 0}, {"y", 0}, {"w", 100}, {"h", 100}, {"fill", "#ffffff"}}}}}}));
    double area = 0;
    for (std::size_t i = 3; i < clipped.rgba.size(); i += 4)
        area += clipped.rgba[i] / 255.0;
    // The circle of radius 30 covers about 2827 px, and the tolerance of 30 is roughly 1 % of
    // that.
    EXPECT_NEAR(area, 3.14159265 * 900, 30);

    // Two identical squares, one over the other. Faded as one group they give 0.5 * 255, about
    // 128. Faded one by one they would build up to 0.75, about 191.
    const RgbaImage faded =
        renderPictureRecipe(canvas(20, 20, {{{"op", "group"}, {"opacity", 0.5}, {"ops", {square, square}}}}));
    EXPECT_NEAR(px(faded, 5, 5)[3], 128, 1); // the group fades as one, not each square on its own

    // The scale applies to the definition, not to the translation: the 10 px square becomes 20 px
    // and covers x 10 to 30 and y 20 to 40. Were the offset doubled too, it would start at (20,
    // 40), outside this canvas. The four samples below sit just inside and just outside those
    // edges.
    json used = canvas(40, 40, {{{"op", "use"}, {"ref", "box"}, {"translate", {10, 20}}, {"scale", 2}}});
    used["defs"] = {{"box", {square}}};
    const RgbaImage placed = renderPictureRecipe(used);
    EXPECT_EQ(px(placed, 10, 20)[3], 255);
    EXPECT_EQ(px(placed, 29, 39)[3], 255);
    EXPECT_EQ(px(placed, 9, 20)[3], 0);
    EXPECT_EQ(px(placed, 30, 30)[3], 0);
}

TEST(PictureTest, PlacesTextByAlignmentAndFitsIt) {
    // Renders "HH" at the anchor (150, 50) with the given fields changed or added, and returns the
    // bounds of its ink. H suits this because it is symmetric and stands on the baseline without a
    // descender.
    auto render = [](json text) {
        json op = {{"op", "text"}, {"text", "HH"}, {"x", 150}, {"y", 50}, {"size", 40}, {"color", "#ffffff"}};
        op.update(text);
        return inkOf(renderPictureRecipe(canvas(300, 100, json::array({op}))));
    };
    const Ink middle = render({{"align", "center"}, {"valign", "middle"}});
    EXPECT_NEAR(middle.midX(), 150, 2);
    EXPECT_NEAR(middle.midY(), 50, 2);
    // y1 is the last inked row, so the bottom edge of the letters is at y1 + 1, which must meet
    // the baseline.
    EXPECT_NEAR(render({{"valign", "baseline"}}).y1 + 1, 50, 1.5);
    EXPECT_NEAR(render({{"valign", "top"}, {"font", "bold"}}).x0, 150, 4);
    EXPECT_NEAR(render({{"align", "right"}}).x1 + 1, 150, 4);

    const Ink fitted = render({{"text", "A long line of words"}, {"align", "center"}, {"maxWidth", 120}});
    // Two pixels more than maxWidth, as leeway for antialiasing and rounding. The wrapped text
    // gets the same.
    EXPECT_LE(fitted.x1 - fitted.x0 + 1, 122);
    const Ink wrapped =
        render({{"text", "A long line of words"}, {"align", "center"}, {"wrap", 150}, {"size", 20}});
    EXPECT_LE(wrapped.x1 - wrapped.x0 + 1, 152);
    // A single line at size 20 cannot reach this ink height.
    EXPECT_GT(wrapped.y1 - wrapped.y0, 30); // more than one line

    json outlined = {{"op", "text"},
                     {"text", "I"},
                     {"x", 20},
                     {"y", 10},
                     {"size", 40},
                     {"color", "#ffffff"},
                     {"outline", {{"color", "#ff0000"}, {"width", 3}}}};
    // The green channel tells the two colours apart: 0 in the red outline, 255 in the white
    // letter. Both must be found in opaque pixels, so the outline may neither be missing nor paint
    // over the letter.
    const RgbaImage img = renderPictureRecipe(canvas(60, 60, json::array({outlined})));
    int red = 0, white = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        if (img.rgba[i + 3] == 255 && img.rgba[i + 1] < 10) ++red;
        if (img.rgba[i + 3] == 255 && img.rgba[i + 1] > 245) ++white;
    }
    EXPECT_GT(red, 40);
    EXPECT_GT(white, 40);
}

TEST(PictureTest, MalformedRecipesNameTheProblem) {
    // A valid operation that most single-fault cases start from, so the message can come only from
    // the field that was changed.
    const json rect = {{"op", "rect"}, {"x", 0}, {"y", 0}, {"w", 5}, {"h", 5}, {"fill", "#fff"}};
    auto with = [&](json change) {
        json op = rect;
        op.update(change);
        return canvas(10, 10, json::array({op}));
    };
    // expected is a part of the message, which begins with the place of the fault, such as "ops[0]
    // (circle)", counting from 0. Nested faults list every level down to the operation. The number
    // 1e300 is a finite double but too large for a float, so it has to be refused rather than
    // turned into infinity.
    const struct {
        const char* name;
        json recipe;
        const char* expected;
    } cases[] = {
        {"not an object", json::array(), "must be a JSON object"},
        {"no width", json{{"height", 4}}, "missing 'width'"},
        {"zero height", json{{"width", 4}, {"height", 0}}, "'height' must be 1 to 4096"},
        {"huge width", json{{"width", 100000}, {"height", 4}}, "'width' must be 1 to 4096"},
        {"fractional width", json{{"width", 4.5}, {"height", 4}}, "'width' must be a whole number"},
        {"ops not a list", json{{"width", 4}, {"height", 4}, {"ops", "rect"}}, "'ops' must be a list"},
        {"op not an object", canvas(4, 4, {3}), "ops[0]: an operation must be an object"},
        {"no op name", canvas(4, 4, json::array({json::object()})), "missing string 'op'"},
        {"unknown op", canvas(4, 4, {{{"op", "spiral"}}}), "unknown operation 'spiral'"},
        {"missing field", canvas(4, 4, {{{"op", "circle"}, {"cx", 1}, {"cy", 1}, {"fill", "#fff"}}}),
         "ops[0] (circle): missing number 'r'"},
        {"text for a number", with({{"w", "wide"}}), "'w' must be a number"},
        {"negative size", with({{"h", -3}}), "'h' must be greater than 0"},
        {"no paint", canvas(4, 4, {{{"op", "rect"}, {"x", 0}, {"y", 0}, {"w", 5}, {"h", 5}}}),
         "needs a 'fill' or a 'stroke'"},
        {"bad colour", with({{"fill", "#ff00f"}}), "bad colour \"#ff00f\""},
        {"bad colour digits", with({{"fill", "#gggggg"}}), "bad colour"},
        {"colour component range", with({{"fill", {300, 0, 0}}}),
         "colour components must be numbers 0 to 255"},
        {"stroke without width", with({{"stroke", "#000"}}), "missing number 'strokeWidth'"},
        {"gradient without stops", with({{"fill", {{"linear", {0, 0, 1, 1}}}}}), "non-empty 'stops'"},
        {"gradient both kinds",
         with({{"fill", {{"linear", {0, 0, 1, 1}}, {"radial", {0, 0, 1}}, {"stops", {{0, "#000"}}}}}}),
         "exactly one of 'linear' or 'radial'"},
        {"gradient stops backwards",
         with({{"fill", {{"linear", {0, 0, 1, 1}}, {"stops", {{0.5, "#000"}, {0.2, "#fff"}}}}}}),
         "must not decrease"},
        {"polygon of two points",
         canvas(4, 4, {{{"op", "polygon"}, {"points", {{0, 0}, {1, 1}}}, {"fill", "#fff"}}}), "at least 3"},
        {"polygon point",
         canvas(4, 4, {{{"op", "polygon"}, {"points", {{0, 0}, {1, 1}, {2}}}, {"fill", "#fff"}}}),
         "points[2] must be a pair"},
        {"star of one point",
         canvas(4, 4,
                {{{"op", "star"},
                  {"cx", 1},
                  {"cy", 1},
                  {"r", 1},
                  {"inner", 0.5},
                  {"points", 1},
                  {"fill", "#fff"}}}),
         "'points' must be 2 to 100"},
        {"star inner above 1",
         canvas(4, 4, {{{"op", "star"}, {"cx", 1}, {"cy", 1}, {"r", 1}, {"inner", 2}, {"fill", "#fff"}}}),
         "must not exceed 1"},
        {"line without colour",
         canvas(4, 4, {{{"op", "line"}, {"x1", 0}, {"y1", 0}, {"x2", 1}, {"y2", 1}, {"width", 1}}}),
         "missing 'color'"},
        {"line cap",
         canvas(4, 4,
                {{{"op", "line"},
                  {"x1", 0},
                  {"y1", 0},
                  {"x2", 1},
                  {"y2", 1},
                  {"width", 1},
                  {"color", "#fff"},
                  {"cap", "square"}}}),
         "'cap' must be"},
        {"arc backwards",
         canvas(4, 4,
                {{{"op", "arc"},
                  {"cx", 1},
                  {"cy", 1},
                  {"r", 1},
                  {"start", 90},
                  {"end", 10},
                  {"width", 1},
                  {"color", "#fff"}}}),
         "'end' must be greater than 'start'"},
        {"unknown font",
         canvas(4, 4,
                {{{"op", "text"},
                  {"text", "a"},
                  {"x", 0},
                  {"y", 0},
                  {"size", 9},
                  {"color", "#fff"},
                  {"font", "comic"}}}),
         "unknown font 'comic'"},
        {"glyph the font lacks",
         canvas(4, 4,
                {{{"op", "text"},
                  {"text", "a\xF4\x8F\xBF\xBD"},
                  {"x", 0},
                  {"y", 0},
                  {"size", 9},
                  {"color", "#fff"}}}),
         "no glyph for U+10FFFD"},
        {"bad alignment",
         canvas(4, 4,
                {{{"op", "text"},
                  {"text", "a"},
                  {"x", 0},
                  {"y", 0},
                  {"size", 9},
                  {"color", "#fff"},
                  {"align", "justify"}}}),
         "'align' must be"},
        {"bad vertical alignment",
         canvas(4, 4,
                {{{"op", "text"},
                  {"text", "a"},
                  {"x", 0},
                  {"y", 0},
                  {"size", 9},
                  {"color", "#fff"},
                  {"valign", "up"}}}),
         "'valign' must be"},
        {"outline without width",
         canvas(4, 4,
                {{{"op", "text"},
                  {"text", "a"},
                  {"x", 0},
                  {"y", 0},
                  {"size", 9},
                  {"color", "#fff"},
                  {"outline", {{"color", "#000"}}}}}),
         "missing number 'width'"},
        {"group without ops", canvas(4, 4, {{{"op", "group"}}}), "missing 'ops'"},
        {"clip that is no shape",
         canvas(4, 4, {{{"op", "group"}, {"clip", {{"op", "text"}}}, {"ops", json::array()}}}),
         "is not a shape"},
        {"opacity range", canvas(4, 4, {{{"op", "group"}, {"opacity", 2}, {"ops", json::array()}}}),
         "'opacity' must lie in 0 to 1"},
        {"unknown definition", canvas(4, 4, {{{"op", "use"}, {"ref", "lamp"}}}),
         "no definition named 'lamp'"},
        {"nested error names its place",
         canvas(4, 4, {{{"op", "group"}, {"ops", {rect, {{"op", "circle"}}}}}}),
         "ops[0] (group) ops[1] (circle): missing number 'cx'"},
        {"infinite number", with({{"x", 1e300}}), "'x' is out of range"},
        {"grain without colour", canvas(4, 4, {{{"op", "grain"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}}}),
         "ops[0] (grain): missing 'color'"},
        {"grain amount range",
         canvas(
             4, 4,
             {{{"op", "grain"}, {"x", 0}, {"y", 0}, {"w", 4}, {"h", 4}, {"color", "#000"}, {"amount", 1.5}}}),
         "'amount' must lie in 0 to 1"},
        {"grain direction",
         canvas(4, 4,
                {{{"op", "grain"},
                  {"x", 0},
                  {"y", 0},
                  {"w", 4},
                  {"h", 4},
                  {"color", "#000"},
                  {"vertical", "yes"}}}),
         "'vertical' must be true or false"},
    };
    // Each recipe must throw a runtime_error with the expected words. A recipe accepted by mistake
    // shows as "(no exception)" in the failure text.
    for (const auto& c : cases) {
        const std::string msg = messageOf([&] { renderPictureRecipe(c.recipe); });
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.name << ": got \"" << msg << "\"";
    }

    // A definition that uses itself would recurse until the stack ran out, so the renderer has to
    // limit how deep operations nest. The top-level "use" is needed to enter the loop, since the
    // operations to draw start from "ops".
    json loop = canvas(4, 4, {{{"op", "use"}, {"ref", "self"}}});
    loop["defs"] = {{"self", {{{"op", "use"}, {"ref", "self"}}}}};
    EXPECT_NE(messageOf([&] { renderPictureRecipe(loop); }).find("nest too deeply"), std::string::npos);
}
