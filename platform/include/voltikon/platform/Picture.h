#pragma once

// Sprites and textures are drawn at load time from JSON recipes (content/pictures/<resource path>.json),
// so the repository holds no binary images. A recipe is a canvas and a list of drawing operations:
//
//   { "width": 256, "height": 128, "background": "#00000000",
//     "defs": { "name": [ ...ops... ] },
//     "ops": [ ...ops... ] }
//
// Colours are "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with 0-255 components.
// A paint ("fill", "stroke", text "color") is a colour or a gradient:
//   { "linear": [x1, y1, x2, y2], "stops": [[0, "#fff"], [1, "#000"]] }
//   { "radial": [cx, cy, r],      "stops": [[0, "#fff"], [1, "#0000"]] }
// Shapes take "fill" and/or "stroke" + "strokeWidth" (the stroke is centred on the outline):
//   rect     x y w h [radius]                 ellipse  cx cy rx ry
//   circle   cx cy r                          polygon  points: [[x, y], ...] (even-odd fill)
//   star     cx cy r inner (fraction of r) [points = 5] [rotation = 0, degrees, 0 = a point up]
//   line     x1 y1 x2 y2 width color [cap: "round" | "butt"]
//   polyline points width color               (round joins and ends)
//   arc      cx cy r start end width color    (degrees clockwise from 12 o'clock, round ends)
//   text     text x y size (ascender top to descender bottom) color [font: "regular" | "bold"]
//            [align: "left" | "center" | "right"]
//            [valign: "top" | "middle" (capitals centred on y) | "baseline" | "bottom"] [lineSpacing]
//            [wrap: break lines at spaces to this width] [maxWidth: shrink the size until every line fits]
//            [outline: { "color": c, "width": w }]
//   grain    x y w h color [amount = 0.5] [length = 24] [seed = 1] [vertical = false]
//            (streaks of a brushed surface: each row its own strength of color, wandering along the row
//            over about length pixels; the same seed draws the same streaks)
//   group    ops [translate: [x, y]] [scale] [opacity] [clip: a rect, ellipse, circle, polygon or star]
//   use      ref (a name in defs) [translate] [scale] [opacity] [clip]
// Coordinates are pixels, y down. Every shape is anti-aliased from its distance to the outline.
// Malformed recipes throw std::runtime_error naming the operation and the problem.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace voltikon {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows from the top. Not called Image: that name is
// the sprite widget's.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

RgbaImage renderPictureRecipe(const nlohmann::json& recipe);

} // namespace voltikon
