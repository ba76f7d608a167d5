#pragma once
// Lays text out in pixels of height px: '\n' breaks lines, and with maxWidth > 0 lines also break at the
// last space that fits. place(lineCount, lineHeight, ascent) returns the top-left of the block; emit gets
// each visible glyph's quad (y up). Shared by the widgets' text and the 3D text meshes.
#include "render/GlyphAtlas.h"
#include "voltikon/platform/Font.h"
#include "voltikon/platform/Math.h"
#include <string>
#include <vector>

namespace voltikon::gfx {

struct LineSpan {
    std::size_t begin, end;
    float width;
};

template <class Place, class Emit>
void layoutText(GlyphAtlas& atlas, std::vector<LineSpan>& lines, const std::string& text, bool bold, float px,
                float maxWidth, TextAlign align, Place&& place, Emit&& emit) {
    lines.clear();
    const char* s = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0, lineBegin = 0, lastSpace = std::string::npos;
    float width = 0.0f, widthAtSpace = 0.0f;
    char32_t prev = 0;
    while (i < n) {
        std::size_t at = i;
        char32_t cp = nextCodepoint(s, n, i);
        if (cp == U'\n') {
            lines.push_back({lineBegin, at, width});
            lineBegin = i;
            width = 0.0f;
            lastSpace = std::string::npos;
            prev = 0;
            continue;
        }
        if (cp == U'\r') continue;
        float adv = atlas.advance(cp, bold, px) + (prev ? atlas.kerning(prev, cp, bold, px) : 0.0f);
        if (maxWidth > 0.0f && width + adv > maxWidth && at > lineBegin && cp != U' ') {
            if (lastSpace != std::string::npos) {
                lines.push_back({lineBegin, lastSpace, widthAtSpace});
                // Start the next line after the space and measure what followed it again.
                i = lastSpace + 1;
            } else {
                lines.push_back({lineBegin, at, width});
                i = at;
            }
            lineBegin = i;
            width = 0.0f;
            lastSpace = std::string::npos;
            prev = 0;
            continue;
        }
        if (cp == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += adv;
        prev = cp;
    }
    lines.push_back({lineBegin, n, width});

    const float lineH = atlas.lineHeight(bold, px), ascent = atlas.ascent(bold, px);
    Vec2 topLeft = place(int(lines.size()), lineH, ascent);
    float baseline = topLeft.y - ascent;
    for (const auto& L : lines) {
        float pen = topLeft.x;
        if (align == TextAlign::Center)
            pen -= L.width * 0.5f;
        else if (align == TextAlign::Right)
            pen -= L.width;
        std::size_t k = L.begin;
        prev = 0;
        while (k < L.end) {
            char32_t cp = nextCodepoint(s, L.end, k);
            if (cp == U'\r') continue;
            if (prev) pen += atlas.kerning(prev, cp, bold, px);
            const AtlasGlyph& g = atlas.glyph(cp, bold, px);
            if (g.valid && g.width > 0) {
                float sc = px / g.size;
                float x0 = pen + g.left * sc, y1 = baseline + g.top * sc;
                emit(g, x0, y1 - g.height * sc, x0 + g.width * sc, y1);
            }
            pen += g.advance * px;
            prev = cp;
        }
        baseline -= lineH;
    }
}

} // namespace voltikon::gfx
