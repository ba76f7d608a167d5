// Every letter of the game's thirteen languages is in the fonts the atlas draws from, and reaches the atlas.
#include "render/GlyphAtlas.h"
#include "voltikon/platform/Font.h"
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace voltikon;
using namespace voltikon::gfx;

namespace {
void collect(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        for (char32_t c : decodeUtf8(j.get<std::string>()))
            if (c > U' ') out.insert(c);
    } else if (j.is_array() || j.is_object())
        for (auto& e : j)
            collect(e, out);
}
} // namespace

TEST(Glyphs, EveryLetterOfTheTextsIsInBothFontsAndTheAtlas) {
    std::ifstream in(std::string(VOLTIKON_CONTENT_DIR) + "/texts/texts.json");
    ASSERT_TRUE(in);
    nlohmann::json texts = nlohmann::json::parse(in, nullptr, true, true);
    std::set<char32_t> letters;
    collect(texts, letters);
    // The texts are expected to cover Greek, Cyrillic and accented Latin; make sure the sample has them.
    ASSERT_TRUE(letters.count(U'Ρ') && letters.count(U'Я') && letters.count(U'ő'));
    Font regular(defaultFontPath(false)), bold(defaultFontPath(true));
    GlyphAtlas atlas;
    std::string missing;
    for (char32_t c : letters) {
        if (!regular.hasGlyph(c) || !bold.hasGlyph(c)) missing += " U+" + std::to_string(unsigned(c));
        for (bool b : {false, true}) {
            const AtlasGlyph& g = atlas.glyph(c, b, 24.0f);
            EXPECT_TRUE(g.valid);
            EXPECT_GT(g.width * g.height, 0.0f) << unsigned(c);
            EXPECT_GT(g.advance, 0.0f);
        }
    }
    EXPECT_EQ(missing, "");
    EXPECT_FALSE(atlas.full());
}

TEST(Glyphs, TheAtlasKeepsEachGlyphOnceAndReportsWhenItIsFull) {
    GlyphAtlas atlas;
    const AtlasGlyph& a = atlas.glyph(U'A', false, 30.0f);
    const AtlasGlyph& b = atlas.glyph(U'A', false, 29.0f); // same rasterised size
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(atlas.glyphCount(), 1u);
    // The glyph waits for the texture once, with its empty border around it.
    ASSERT_EQ(atlas.uploads().size(), 1u);
    const GlyphAtlas::Upload u = atlas.uploads()[0];
    EXPECT_EQ(float(u.w), a.width + 2.0f);
    EXPECT_EQ(float(u.h), a.height + 2.0f);
    EXPECT_FLOAT_EQ(float(u.x + 1) / GlyphAtlas::kWidth, a.u0);
    EXPECT_FLOAT_EQ(float(u.y + 1) / GlyphAtlas::kHeight, a.v0);
    const std::uint8_t* px = atlas.uploadPixels() + u.at;
    int border = 0, inside = 0;
    for (int y = 0; y < u.h; ++y)
        for (int x = 0; x < u.w; ++x)
            (x == 0 || y == 0 || x == u.w - 1 || y == u.h - 1 ? border : inside) += px[y * u.w + x];
    EXPECT_EQ(border, 0);
    EXPECT_GT(inside, 0);
    atlas.clearUploads();
    atlas.glyph(U'A', false, 30.0f);
    EXPECT_TRUE(atlas.uploads().empty()); // nothing new
    // Large glyphs until there is no room: the atlas says so instead of overwriting what it holds.
    for (char32_t c = 0x410; c < 0x410 + 2000 && !atlas.full(); ++c)
        atlas.glyph(c, c & 1, 170.0f);
    EXPECT_TRUE(atlas.full());
    EXPECT_FALSE(atlas.glyph(U'ж', true, 170.0f).valid);
    atlas.reset();
    EXPECT_FALSE(atlas.full());
    EXPECT_TRUE(atlas.glyph(U'ж', true, 170.0f).valid);
}

TEST(Glyphs, DecodingForLayoutAgreesWithTheFontsDecoder) {
    const std::string samples[] = {"plain",
                                   "Ρυθμίσεις Настройки őű",
                                   "\xC3",
                                   "a\x80z",
                                   "\xE2\x82",
                                   "\xF0\x9F\x98\x80!",
                                   "\xC0\xAF",
                                   "\xED\xA0\x80",
                                   "\xF4\x90\x80\x80",
                                   ""};
    for (const std::string& s : samples) {
        std::u32string mine;
        for (std::size_t i = 0; i < s.size();)
            mine.push_back(nextCodepoint(s.data(), s.size(), i));
        EXPECT_EQ(mine, decodeUtf8(s)) << s;
    }
}
