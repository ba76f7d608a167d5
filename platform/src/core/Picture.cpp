/*
 * Turns a JSON drawing recipe into 8-bit RGBA pixels. renderPictureRecipe checks the canvas size,
 * paints the background into a Layer of premultiplied floats, has Renderer run the operations in
 * list order, and finally divides alpha back out. Geometry becomes a Shape and colours become a
 * Paint, which drawShape combines by turning distance into edge coverage; text and grain work out
 * their own coverage and blend straight into the layer. Transforms are applied while an operation
 * is read, so Shape, Paint and Layer deal in canvas pixels only. A bad recipe ends in fail, which
 * throws with the place of the mistake.
 */
#include "voltikon/platform/Picture.h"
#include "voltikon/platform/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace voltikon {

namespace {

using json = nlohmann::json;
using Rgba = std::array<float, 4>; // straight alpha, 0 to 1

// Bounds memory as well as size: a 4096 by 4096 layer of four floats per pixel takes 256 MiB, and
// a group that needs its own layer takes as much again while it is drawn.
constexpr int kMaxSide = 4096;
// Ends the recursion when a definition uses itself. Top-level operations run at depth 0 and a
// group or use is refused at depth 16, so 16 levels can be nested.
constexpr int kMaxNesting = 16;
constexpr float kPi = 3.14159265358979f;

// Being noreturn lets callers use a pointer right after "if (!v) fail(...)" and lets colour end
// without a return value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("picture recipe: " + where + ": " + what);
}

// --- reading the recipe -------------------------------------------------------------------------

const json* field(const json& op, const char* name) {
    // Null means the key is absent. An explicit JSON null is found like other values, so the typed
    // readers reject it instead of using their fallback. The pointer refers into op and lives only
    // as long as it.
    auto it = op.find(name);
    return it == op.end() ? nullptr : &*it;
}

float number(const json& op, const char* name, const std::string& where) {
    const json* v = field(op, name);
    if (!v) fail(where, std::string("missing number '") + name + "'");
    if (!v->is_number()) fail(where, std::string("'") + name + "' must be a number");
    // Read as double so that the range is checked before narrowing to float. The limit of one
    // million either way applies to the number as written, before scaling by a transform.
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) fail(where, std::string("'") + name + "' is out of range");
    return static_cast<float>(d);
}

// The fallback covers only a missing key; a key that is present with the wrong type still fails.
float number(const json& op, const char* name, const std::string& where, float fallback) {
    return field(op, name) ? number(op, name, where) : fallback;
}

float positive(const json& op, const char* name, const std::string& where) {
    const float v = number(op, name, where);
    if (v <= 0) fail(where, std::string("'") + name + "' must be greater than 0");
    return v;
}

std::string text(const json& op, const char* name, const std::string& where) {
    const json* v = field(op, name);
    if (!v) fail(where, std::string("missing string '") + name + "'");
    if (!v->is_string()) fail(where, std::string("'") + name + "' must be a string");
    return v->get<std::string>();
}

std::string text(const json& op, const char* name, const std::string& where, const std::string& fallback) {
    return field(op, name) ? text(op, name, where) : fallback;
}

std::array<float, 2> point(const json& v, const std::string& where, const std::string& what) {
    // Size and types are tested left to right before the elements are read, so a short array never
    // gets indexed.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        fail(where, what + " must be a pair of numbers [x, y]");
    const float x = v[0].get<float>(), y = v[1].get<float>();
    if (!std::isfinite(x) || !std::isfinite(y)) fail(where, what + " is not finite");
    return {x, y};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns straight alpha in 0 to 1, with alpha 1 when none is given. "#f80" and "#ff8800" mean the
// same colour: a short digit times 17 repeats itself, so 8 becomes 136, which is 8 * 16 + 8.
Rgba colour(const json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        const std::size_t n = s.size();
        bool ok = n > 1 && s[0] == '#' && (n == 4 || n == 5 || n == 7 || n == 9);
        for (std::size_t i = 1; ok && i < n; ++i)
            ok = hexDigit(s[i]) >= 0;
        if (!ok) fail(where, "bad colour \"" + s + "\" (expected #rgb, #rgba, #rrggbb or #rrggbbaa)");
        Rgba c{0, 0, 0, 1};
        // n counts the leading '#', so lengths 4 and 5 are one digit per channel and 7 and 9 are
        // two. For "#ff8800", (7 - 1) / 2 gives 3 channels and alpha keeps its 1.
        const bool shortForm = n <= 5;
        const std::size_t channels = shortForm ? n - 1 : (n - 1) / 2;
        for (std::size_t k = 0; k < channels; ++k) {
            const int value =
                shortForm ? hexDigit(s[1 + k]) * 17 : hexDigit(s[1 + 2 * k]) * 16 + hexDigit(s[2 + 2 * k]);
            c[k] = value / 255.0f;
        }
        return c;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Rgba c{0, 0, 0, 1};
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (!v[k].is_number()) fail(where, "colour components must be numbers 0 to 255");
            const double d = v[k].get<double>();
            // Phrased as "not inside the range" so that a NaN, which fails both comparisons, is
            // refused too.
            if (!(d >= 0 && d <= 255)) fail(where, "colour components must be numbers 0 to 255");
            c[k] = static_cast<float>(d / 255.0);
        }
        return c;
    }
    fail(where, "a colour must be a \"#rrggbb\" string or an [r, g, b(, a)] array");
}

// --- geometry -----------------------------------------------------------------------------------

// Uniform scale then translation: enough for placing reusable pieces.
struct Transform {
    float tx = 0, ty = 0, s = 1;
    std::array<float, 2> apply(std::array<float, 2> p) const { return {p[0] * s + tx, p[1] * s + ty}; }
    // Nests a child placement inside this one: the child's offset is scaled by the outer s, and
    // the scales multiply. With tx = 10 and s = 2, then(5, 0, 3) gives tx = 20 and s = 6, so x = 1
    // lands on 26, the same as (1 * 3 + 5) * 2 + 10.
    Transform then(float x, float y, float scale) const { return {tx + x * s, ty + y * s, s * scale}; }
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Projects the point onto the line through a and b, then clamps t so the nearest place stays on
// the segment. From (0,0) to (10,0), the point (13,4) has t = 1.3, clamped to 1, leaving (3,4) and
// a distance of 5. Equal ends give t = 0 and the plain distance to that point, which the arc's
// round ends rely on.
float segmentDistance(float px, float py, const std::array<float, 2>& a, const std::array<float, 2>& b) {
    const float ex = b[0] - a[0], ey = b[1] - a[1];
    const float wx = px - a[0], wy = py - a[1];
    const float ee = ex * ex + ey * ey;
    const float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0;
    const float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

// An area given by its signed distance (negative inside) in canvas pixels.
struct Shape {
    // The kind decides which of the fields below count. RoundRect, Ellipse, Circle and Arc use the
    // centre and sizes, while Polygon, Strokes and ButtLine use pts. Whoever fills in a Shape to
    // be drawn must also set box, as drawShape visits no pixel outside it apart from a small
    // margin.
    enum Kind { RoundRect, Ellipse, Circle, Polygon, Strokes, ButtLine, Arc } kind = Circle;
    float cx = 0, cy = 0, hx = 0, hy = 0, r = 0; // centre, half size, corner radius or circle radius
    float halfWidth = 0;                         // strokes, lines and arcs
    float start = 0, sweep = 0;                  // arcs, radians clockwise from 12 o'clock
    std::vector<std::array<float, 2>> pts;
    Box box; // the area's bounds

    float distance(float px, float py) const {
        switch (kind) {
        case RoundRect: {
            // Folds the point into one quadrant and measures from the inner rectangle that is left
            // after taking off the corner radius. With hx = 10, hy = 5, r = 2 and a point 13 to
            // the right of the centre, qx = 5 and qy = -3, so the result is 5 - 2 = 3. Inside, the
            // larger of the two negative values gives the depth.
            const float qx = std::fabs(px - cx) - hx + r, qy = std::fabs(py - cy) - hy + r;
            const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
        }
        case Circle: {
            const float dx = px - cx, dy = py - cy;
            return std::sqrt(dx * dx + dy * dy) - r;
        }
        case Ellipse: {
            // First-order distance: exact on the outline, which is all anti-aliasing needs.
            const float x = (px - cx), y = (py - cy);
            // k1 is 1 on the outline and k2 turns the excess into pixels. For hx = 10, hy = 5 and
            // a point 12 to the right, k1 = 1.2 and k2 = 0.12, so the result is 1.2 * 0.2 / 0.12 =
            // 2.
            const float k1 = std::sqrt((x * x) / (hx * hx) + (y * y) / (hy * hy));
            const float k2 = std::sqrt((x * x) / (hx * hx * hx * hx) + (y * y) / (hy * hy * hy * hy));
            // At the centre k1 and k2 are both zero and the division would be 0 / 0; the depth
            // there is the shorter half axis.
            if (k2 < 1e-9f) return -std::min(hx, hy);
            return k1 * (k1 - 1) / k2;
        }
        case Polygon: {
            float best = 1e30f;
            bool inside = false;
            const std::size_t n = pts.size();
            // j starts at the last point, so the outline closes by itself.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const auto& a = pts[i];
                const auto& b = pts[j];
                best = std::min(best, segmentDistance(px, py, a, b));
                // Even-odd test: each edge crossed by a ray to the right flips inside, so doubly
                // covered parts of a self-crossing polygon are holes. Comparing both ends with the
                // same strict test counts a shared corner once and skips horizontal edges, which
                // also keeps the divisor from being zero.
                if ((a[1] > py) != (b[1] > py) && px < (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]) + a[0])
                    inside = !inside;
            }
            return inside ? -best : best;
        }
        case Strokes: {
            float best = 1e30f;
            if (pts.size() == 1) best = segmentDistance(px, py, pts[0], pts[0]);
            // The nearest of all segments decides, which yields round ends and round joins without
            // extra work. Overlapping segments are one area, so a translucent polyline does not
            // darken at its joints.
            for (std::size_t i = 1; i < pts.size(); ++i)
                best = std::min(best, segmentDistance(px, py, pts[i - 1], pts[i]));
            return best - halfWidth;
        }
        case ButtLine: {
            const float ex = pts[1][0] - pts[0][0], ey = pts[1][1] - pts[0][1];
            const float len = std::sqrt(ex * ex + ey * ey);
            // A line of no length has no direction to measure along, so it reports itself as far
            // away and nothing is drawn.
            if (len <= 0) return 1e30f;
            // Measures from the middle of the line along and across its direction, which makes it
            // a rotated rectangle with square ends. Both values are negative only inside; the
            // formula below is that of a rectangle without rounded corners.
            const float mx = px - (pts[0][0] + pts[1][0]) / 2, my = py - (pts[0][1] + pts[1][1]) / 2;
            const float along = std::fabs((mx * ex + my * ey) / len) - len / 2;
            const float across = std::fabs((mx * ey - my * ex) / len) - halfWidth;
            const float ox = std::max(along, 0.0f), oy = std::max(across, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(along, across), 0.0f);
        }
        case Arc: {
            const float dx = px - cx, dy = py - cy;
            // With a full turn there are no ends, so the angle test is skipped and the ring closes
            // without a seam.
            if (sweep < 2 * kPi) {
                // y grows downwards, so atan2(dx, -dy) is 0 at 12 o'clock and grows clockwise. The
                // angle is then taken from the start of the arc and brought into 0 to one turn:
                // for a start of 90 degrees, a point at 12 o'clock gives -90, which becomes 270.
                float a = std::atan2(dx, -dy) - start;
                a = std::fmod(a, 2 * kPi);
                if (a < 0) a += 2 * kPi;
                // Beyond the swept part the nearest place is one of the two end points, which
                // gives the arc round caps.
                if (a > sweep) {
                    const float e = start + sweep;
                    const std::array<float, 2> p0{cx + r * std::sin(start), cy - r * std::cos(start)};
                    const std::array<float, 2> p1{cx + r * std::sin(e), cy - r * std::cos(e)};
                    return std::min(segmentDistance(px, py, p0, p0), segmentDistance(px, py, p1, p1)) -
                           halfWidth;
                }
            }
            return std::fabs(std::sqrt(dx * dx + dy * dy) - r) - halfWidth;
        }
        }
        return 1e30f;
    }
};

Box pointsBox(const std::vector<std::array<float, 2>>& pts, float grow) {
    // Starts inside out so that the first point sets all four sides. The list must not be empty,
    // which callers ensure by demanding at least two points.
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& p : pts) {
        b.x0 = std::min(b.x0, p[0]);
        b.y0 = std::min(b.y0, p[1]);
        b.x1 = std::max(b.x1, p[0]);
        b.y1 = std::max(b.y1, p[1]);
    }
    return {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
}

// --- paint --------------------------------------------------------------------------------------

struct Paint {
    enum Kind { None, Solid, Linear, Radial } kind = None;
    Rgba solid{0, 0, 0, 0};
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, radius = 0;
    std::vector<std::pair<float, Rgba>> stops;
    // Gradients are sampled into a table once; 256 steps are finer than 8-bit output can show.
    static constexpr int kSteps = 256;
    std::vector<std::array<float, 4>> table;
    float ux = 0, uy = 0; // linear: direction scaled so that t = (p - start) . u

    explicit operator bool() const { return kind != None; }

    // Must run once the geometry and stops are complete, as at reads only the table for gradients.
    // Colours are interpolated with straight alpha and multiplied by alpha afterwards, entry by
    // entry.
    void prepare() {
        if (kind == Linear) {
            const float ex = x2 - x1, ey = y2 - y1, ee = ex * ex + ey * ey;
            // Dividing by the squared length makes t run from 0 at the start to 1 at the end. From
            // (0,0) to (0,200), uy = 200 / 40000 = 0.005, so y = 50 gives t = 0.25. If both points
            // coincide, t stays 0 and the first stop's colour is used throughout.
            ux = ee > 0 ? ex / ee : 0;
            uy = ee > 0 ? ey / ee : 0;
        }
        if (kind == Linear || kind == Radial) {
            table.resize(kSteps);
            for (int i = 0; i < kSteps; ++i) {
                const Rgba c = sample(static_cast<float>(i) / (kSteps - 1));
                table[i] = {c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]};
            }
        }
    }

    // Needs at least one stop, sorted by offset, which the paint function enforces. Outside the
    // stops the end colours continue.
    Rgba sample(float t) const {
        if (t <= stops.front().first) return stops.front().second;
        if (t >= stops.back().first) return stops.back().second;
        std::size_t i = 1;
        // The check against the last stop above guarantees this loop finds an offset not below t.
        // Two stops at the same offset make a hard edge: exactly there the earlier colour holds,
        // and just past it the later one.
        while (stops[i].first < t)
            ++i;
        const auto& [t0, c0] = stops[i - 1];
        const auto& [t1, c1] = stops[i];
        const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
        Rgba c;
        for (int k = 0; k < 4; ++k)
            c[k] = c0[k] + (c1[k] - c0[k]) * f;
        return c;
    }

    // Premultiplied colour at a canvas point.
    void at(float x, float y, float out[4]) const {
        if (kind == Solid) {
            out[0] = solid[0] * solid[3];
            out[1] = solid[1] * solid[3];
            out[2] = solid[2] * solid[3];
            out[3] = solid[3];
            return;
        }
        float t;
        if (kind == Linear) {
            t = (x - x1) * ux + (y - y1) * uy;
        } else {
            const float dx = x - x1, dy = y - y1;
            t = radius > 0 ? std::sqrt(dx * dx + dy * dy) / radius : 0;
        }
        // Rounds to the nearest entry: t = 0.25 gives 63.75 + 0.5, so entry 64. Clamping t first
        // keeps the index within 0 to 255.
        const auto& c = table[static_cast<int>(clamp01(t) * (kSteps - 1) + 0.5f)];
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
        out[3] = c[3];
    }
};

Paint paint(const json& v, const std::string& where, const Transform& xf) {
    Paint p;
    if (v.is_object()) {
        const json* linear = field(v, "linear");
        const json* radial = field(v, "radial");
        // The double negation turns pointers into booleans, so this refuses both the case with
        // neither key and the case with both.
        if (!!linear == !!radial) fail(where, "a gradient needs exactly one of 'linear' or 'radial'");
        const json& geom = linear ? *linear : *radial;
        const std::size_t need = linear ? 4 : 3;
        if (!geom.is_array() || geom.size() != need)
            fail(where, linear ? "'linear' must be [x1, y1, x2, y2]" : "'radial' must be [cx, cy, r]");
        std::array<float, 4> g{};
        for (std::size_t k = 0; k < need; ++k) {
            if (!geom[k].is_number()) fail(where, "gradient geometry must be numbers");
            g[k] = geom[k].get<float>();
        }
        // Gradient geometry goes through the same transform as the shapes, so a gradient moves and
        // grows with its group instead of staying fixed to the canvas.
        const auto a = xf.apply({g[0], g[1]});
        p.x1 = a[0];
        p.y1 = a[1];
        if (linear) {
            p.kind = Paint::Linear;
            const auto b = xf.apply({g[2], g[3]});
            p.x2 = b[0];
            p.y2 = b[1];
        } else {
            p.kind = Paint::Radial;
            p.radius = g[2] * xf.s;
        }
        const json* stops = field(v, "stops");
        if (!stops || !stops->is_array() || stops->empty())
            fail(where, "a gradient needs a non-empty 'stops' list of [offset, colour]");
        for (const json& s : *stops) {
            if (!s.is_array() || s.size() != 2 || !s[0].is_number())
                fail(where, "each gradient stop must be [offset, colour]");
            const float t = s[0].get<float>();
            if (!(t >= 0 && t <= 1)) fail(where, "gradient stop offsets must lie in 0 to 1");
            // Equal offsets are allowed for hard edges; falling ones would break the search in
            // sample.
            if (!p.stops.empty() && t < p.stops.back().first)
                fail(where, "gradient stop offsets must not decrease");
            p.stops.emplace_back(t, colour(s[1], where));
        }
        p.prepare();
        return p;
    }
    p.kind = Paint::Solid;
    p.solid = colour(v, where);
    return p;
}

Paint paint(const json& op, const char* name, const std::string& where, const Transform& xf) {
    const json* v = field(op, name);
    // A missing key is not an error here but gives an empty Paint, so the caller decides whether
    // fill or stroke is required.
    return v ? paint(*v, where + " '" + name + "'", xf) : Paint{};
}

// --- canvas -------------------------------------------------------------------------------------

// Premultiplied float pixels, so nested layers composite without fringes.
struct Layer {
    int width = 0, height = 0;
    std::vector<float> px;
    Layer(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 4, 0.0f) {}

    // Source-over for premultiplied colour: coverage scales colour and alpha alike, and what was
    // there keeps the rest. An opaque source at coverage 0.25 gives a quarter source and three
    // quarters old pixel. There is no bounds test, so x and y must lie on the canvas.
    void blend(int x, int y, const float src[4], float coverage) {
        float* d = &px[(static_cast<std::size_t>(y) * width + x) * 4];
        const float k = 1 - src[3] * coverage;
        for (int c = 0; c < 4; ++c)
            d[c] = src[c] * coverage + d[c] * k;
    }

    // Pixel rows and columns touched by a box, clipped to the canvas.
    void span(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
        // x1 and y1 are exclusive and include one spare pixel after the box. For a box wholly off
        // the canvas they can end up at or below x0 and y0, so loops run zero times and callers
        // that size buffers must check first.
        x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
        y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
        x1 = std::min(width, static_cast<int>(std::ceil(b.x1)) + 1);
        y1 = std::min(height, static_cast<int>(std::ceil(b.y1)) + 1);
    }
};

// Walks the shape's box in 8 by 8 tiles: those clear of the shape are skipped, those deep inside
// are filled without coverage work, and only tiles near an edge measure the distance at each
// pixel. The stroke is centred on the outline, strokeHalf to either side, and is drawn over the
// fill.
void drawShape(Layer& layer, const Shape& shape, const Paint& fill, const Paint& stroke, float strokeHalf) {
    Box b = shape.box;
    // One pixel beyond the outline leaves room for the soft edge, which reaches half a pixel
    // outwards.
    const float grow = (stroke ? strokeHalf : 0) + 1;
    b = {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
    int x0, y0, x1, y1;
    layer.span(b, x0, y0, x1, y1);
    // The distance changes by at most one per pixel moved (the ellipse's estimate a little more), so one
    // sample at a tile's centre tells whether the whole tile lies clear of every edge.
    constexpr int kTile = 8;
    // Half the diagonal of a tile plus the half-pixel soft edge: 8 * 0.7072 + 0.5 is about 6.16,
    // or about 11.8 for an ellipse. A tile whose centre lies 7 pixels outside an unstroked circle
    // therefore cannot touch it. Changing the tile size keeps this right, but a Shape kind whose
    // distance changes faster would need a larger factor.
    const float reach = kTile * 0.7072f * (shape.kind == Shape::Ellipse ? 2.0f : 1.0f) + 0.5f;
    const float edge = stroke ? strokeHalf : 0;
    // Flat colours are looked up once rather than per pixel.
    float fillFlat[4], strokeFlat[4], c[4];
    const bool fillIsFlat = fill.kind == Paint::Solid, strokeIsFlat = stroke.kind == Paint::Solid;
    if (fillIsFlat) fill.at(0, 0, fillFlat);
    if (strokeIsFlat) stroke.at(0, 0, strokeFlat);
    for (int ty = y0; ty < y1; ty += kTile) {
        const int tyEnd = std::min(y1, ty + kTile);
        for (int tx = x0; tx < x1; tx += kTile) {
            const int txEnd = std::min(x1, tx + kTile);
            const float dc = shape.distance((tx + txEnd) * 0.5f, (ty + tyEnd) * 0.5f);
            if (dc - reach > edge) continue;            // wholly outside the fill and the stroke
            const bool deepInside = dc + reach < -edge; // inside, and clear of the stroke
            // With only a stroke, the interior is left as it was.
            if (deepInside && !fill) continue;
            if (deepInside) {
                for (int y = ty; y < tyEnd; ++y) {
                    float* d = &layer.px[(static_cast<std::size_t>(y) * layer.width + tx) * 4];
                    // Coverage is 1 throughout such a tile, so the blend below leaves it out, and
                    // a row of one colour needs a single lookup.
                    const bool rowIsFlat = fillIsFlat || (fill.kind == Paint::Linear && fill.ux == 0);
                    if (rowIsFlat) {
                        // Vertical gradients are one colour along a row.
                        const float* col = fillFlat;
                        if (!fillIsFlat) {
                            fill.at(tx + 0.5f, y + 0.5f, c);
                            col = c;
                        }
                        const float k = 1 - col[3];
                        for (int i = 0; i < (txEnd - tx) * 4; i += 4)
                            for (int ch = 0; ch < 4; ++ch)
                                d[i + ch] = col[ch] + d[i + ch] * k;
                    } else {
                        for (int x = tx; x < txEnd; ++x, d += 4) {
                            fill.at(x + 0.5f, y + 0.5f, c);
                            const float k = 1 - c[3];
                            for (int ch = 0; ch < 4; ++ch)
                                d[ch] = c[ch] + d[ch] * k;
                        }
                    }
                }
                continue;
            }
            for (int y = ty; y < tyEnd; ++y) {
                const float py = y + 0.5f;
                for (int x = tx; x < txEnd; ++x) {
                    const float pxc = x + 0.5f;
                    const float d = shape.distance(pxc, py);
                    if (fill) {
                        // Coverage falls from 1 to 0 over one pixel centred on the edge: a pixel
                        // centre 0.25 outside gets 0.25, one exactly on the outline gets 0.5.
                        const float cov = clamp01(0.5f - d);
                        if (cov > 0) {
                            if (!fillIsFlat) fill.at(pxc, py, c);
                            layer.blend(x, y, fillIsFlat ? fillFlat : c, cov);
                        }
                    }
                    if (stroke) {
                        // The absolute distance makes a band around the outline. With strokeHalf =
                        // 1, a pixel at d = 1.25 or d = -1.25 gets coverage 0.25.
                        const float cov = clamp01(0.5f - (std::fabs(d) - strokeHalf));
                        if (cov > 0) {
                            if (!strokeIsFlat) stroke.at(pxc, py, c);
                            layer.blend(x, y, strokeIsFlat ? strokeFlat : c, cov);
                        }
                    }
                }
            }
        }
    }
}

// --- fonts --------------------------------------------------------------------------------------

const Font& pictureFont(bool bold) {
    // One Font per file is loaded on first use and kept for the life of the program, so the
    // returned reference stays valid. The lock covers the lookup and the loading.
    static std::mutex guard;
    static std::map<std::filesystem::path, std::unique_ptr<Font>> loaded;
    const std::filesystem::path file = defaultFontPath(bold);
    std::lock_guard<std::mutex> lock(guard);
    auto& slot = loaded[file];
    // If loading throws, the slot stays empty and the next call tries again.
    if (!slot) slot = std::make_unique<Font>(file);
    return *slot;
}

// Greedy word wrap: breaks at spaces so no line is wider than the limit unless one word alone is.
std::string wrapWords(const Font& font, const std::string& str, float pixelHeight, float limit) {
    std::string out;
    std::size_t paragraphStart = 0;
    // The comparison includes the end, so an empty string and the empty paragraph after a final
    // newline each pass through once. Existing newlines are kept and each paragraph is wrapped by
    // itself.
    while (paragraphStart <= str.size()) {
        std::size_t end = str.find('\n', paragraphStart);
        if (end == std::string::npos) end = str.size();
        std::string line;
        std::size_t at = paragraphStart;
        while (at < end) {
            std::size_t space = str.find(' ', at);
            // The search may find a space in a later paragraph; it is pulled back to the end of
            // this one.
            if (space == std::string::npos || space > end) space = end;
            const std::string word = str.substr(at, space - at);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The word is measured together with the line so far. If that is too wide, the line is
            // written out and the word starts the next one; a word on an empty line is accepted at
            // whatever width. With a limit that fits "one two" but not "one two six", the result
            // is "one two", a newline, then "six".
            if (!line.empty() && font.lineWidth(decodeUtf8(candidate), pixelHeight) > limit) {
                out += line + "\n";
                line = word;
            } else {
                line = candidate;
            }
            at = space + 1;
        }
        out += line;
        if (end == str.size()) break;
        out += "\n";
        paragraphStart = end + 1;
    }
    return out;
}

std::string codepointName(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// --- operations ---------------------------------------------------------------------------------

struct Renderer {
    // Held by reference, so the definitions must outlive the Renderer.
    const json& defs;

    // Runs a list in order, so later operations cover earlier ones. The place text grows on the
    // way down, for instance "ops[2] (group) ops[0] (rect)", and is what error messages show. The
    // kind is added only once it has been read, so a missing "op" is reported by index alone.
    void ops(Layer& layer, const json& list, const std::string& where, const Transform& xf, int depth) {
        if (!list.is_array()) fail(where, "'ops' must be a list of operations");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string at = where + "[" + std::to_string(i) + "]";
            const json& op = list[i];
            if (!op.is_object()) fail(at, "an operation must be an object");
            const std::string kind = text(op, "op", at);
            at += " (" + kind + ")";
            one(layer, op, kind, at, xf, depth);
        }
    }

    // Builds a closed shape in canvas pixels from its JSON. It serves both drawing and a group's
    // clip, so it reads geometry only and leaves fill and stroke to the caller.
    Shape shape(const json& op, const std::string& kind, const std::string& at, const Transform& xf) {
        Shape s;
        if (kind == "rect") {
            const float w = positive(op, "w", at), h = positive(op, "h", at);
            // x and y are the top left corner, while Shape wants the centre and half sizes, hence
            // the shift by hx and hy.
            const auto o = xf.apply({number(op, "x", at), number(op, "y", at)});
            s.kind = Shape::RoundRect;
            s.hx = w * xf.s / 2;
            s.hy = h * xf.s / 2;
            s.cx = o[0] + s.hx;
            s.cy = o[1] + s.hy;
            const float r = number(op, "radius", at, 0);
            if (r < 0) fail(at, "'radius' must not be negative");
            // The radius is limited to half of each side, as the distance formula needs. A radius
            // of 50 on a 40 by 20 rectangle becomes 10 and gives fully round ends.
            s.r = std::min({r * xf.s, s.hx, s.hy});
            s.box = {o[0], o[1], o[0] + 2 * s.hx, o[1] + 2 * s.hy};
        } else if (kind == "circle" || kind == "ellipse") {
            const auto c = xf.apply({number(op, "cx", at), number(op, "cy", at)});
            s.cx = c[0];
            s.cy = c[1];
            if (kind == "circle") {
                s.kind = Shape::Circle;
                s.r = positive(op, "r", at) * xf.s;
                s.hx = s.hy = s.r;
            } else {
                s.kind = Shape::Ellipse;
                s.hx = positive(op, "rx", at) * xf.s;
                s.hy = positive(op, "ry", at) * xf.s;
            }
            s.box = {s.cx - s.hx, s.cy - s.hy, s.cx + s.hx, s.cy + s.hy};
        } else if (kind == "polygon") {
            const json* pts = field(op, "points");
            if (!pts || !pts->is_array() || pts->size() < 3)
                fail(at, "'points' must list at least 3 [x, y] points");
            s.kind = Shape::Polygon;
            for (std::size_t i = 0; i < pts->size(); ++i)
                s.pts.push_back(xf.apply(point((*pts)[i], at, "points[" + std::to_string(i) + "]")));
            s.box = pointsBox(s.pts, 0);
        } else if (kind == "star") {
            const auto c = xf.apply({number(op, "cx", at), number(op, "cy", at)});
            const float r = positive(op, "r", at) * xf.s;
            // A fraction of the outer radius, which is already scaled, so the transform must not
            // be applied to it again.
            const float inner = positive(op, "inner", at);
            if (inner > 1) fail(at, "'inner' is a fraction of 'r' and must not exceed 1");
            const json* pv = field(op, "points");
            // Here "points" is a count of tips, five by default, whereas for a polygon it is the
            // list of corners.
            int points = 5;
            if (pv) {
                if (!pv->is_number_integer()) fail(at, "'points' must be a whole number");
                points = pv->get<int>();
            }
            if (points < 2 || points > 100) fail(at, "'points' must be 2 to 100");
            const float rotation = number(op, "rotation", at, 0) * kPi / 180;
            s.kind = Shape::Polygon;
            // Corners alternate between the outer and inner radius, starting with a tip at 12
            // o'clock and going clockwise. Five points give ten corners 36 degrees apart. An inner
            // of 1 puts them all on one circle.
            for (int k = 0; k < 2 * points; ++k) {
                const float a = rotation + k * kPi / points;
                const float rad = k % 2 ? r * inner : r;
                s.pts.push_back({c[0] + rad * std::sin(a), c[1] - rad * std::cos(a)});
            }
            s.box = pointsBox(s.pts, 0);
        } else {
            fail(at, "'" + kind + "' is not a shape (rect, circle, ellipse, polygon or star)");
        }
        return s;
    }

    // Carries out one operation, choosing the branch by kind. Shapes take a fill and a stroke,
    // line-like kinds take a width and one colour, and group and use call ops again with a
    // transform of their own.
    void one(Layer& layer, const json& op, const std::string& kind, const std::string& at,
             const Transform& xf, int depth) {
        if (kind == "rect" || kind == "circle" || kind == "ellipse" || kind == "polygon" || kind == "star") {
            const Shape s = shape(op, kind, at, xf);
            const Paint fill = paint(op, "fill", at, xf);
            const Paint stroke = paint(op, "stroke", at, xf);
            if (!fill && !stroke) fail(at, "needs a 'fill' or a 'stroke'");
            // The width is read only when there is a stroke, so a filled shape may leave it out.
            const float sw = stroke ? positive(op, "strokeWidth", at) * xf.s : 0;
            drawShape(layer, s, fill, stroke, sw / 2);
        } else if (kind == "line" || kind == "polyline" || kind == "arc") {
            Shape s;
            // For lines the width is part of the area itself: halfWidth goes into the distance,
            // and the colour is passed to drawShape as a fill without a stroke.
            s.halfWidth = positive(op, "width", at) * xf.s / 2;
            if (kind == "line") {
                s.pts = {xf.apply({number(op, "x1", at), number(op, "y1", at)}),
                         xf.apply({number(op, "x2", at), number(op, "y2", at)})};
                const std::string cap = text(op, "cap", at, "round");
                if (cap != "round" && cap != "butt") fail(at, "'cap' must be \"round\" or \"butt\"");
                s.kind = cap == "round" ? Shape::Strokes : Shape::ButtLine;
                s.box = pointsBox(s.pts, s.halfWidth);
            } else if (kind == "polyline") {
                const json* pts = field(op, "points");
                if (!pts || !pts->is_array() || pts->size() < 2)
                    fail(at, "'points' must list at least 2 [x, y] points");
                for (std::size_t i = 0; i < pts->size(); ++i)
                    s.pts.push_back(xf.apply(point((*pts)[i], at, "points[" + std::to_string(i) + "]")));
                s.kind = Shape::Strokes;
                s.box = pointsBox(s.pts, s.halfWidth);
            } else {
                const auto c = xf.apply({number(op, "cx", at), number(op, "cy", at)});
                s.kind = Shape::Arc;
                s.cx = c[0];
                s.cy = c[1];
                s.r = positive(op, "r", at) * xf.s;
                const float a0 = number(op, "start", at), a1 = number(op, "end", at);
                if (a1 <= a0) fail(at, "'end' must be greater than 'start'");
                s.start = a0 * kPi / 180;
                // Sweeps are cut at one full turn, so 0 to 500 degrees draws a closed ring. Only
                // the difference is limited; the start may be negative or beyond 360.
                s.sweep = std::min(a1 - a0, 360.0f) * kPi / 180;
                const float g = s.r + s.halfWidth;
                s.box = {s.cx - g, s.cy - g, s.cx + g, s.cy + g};
            }
            const json* c = field(op, "color");
            if (!c) fail(at, "missing 'color'");
            drawShape(layer, s, paint(*c, at + " 'color'", xf), Paint{}, 0);
        } else if (kind == "text") {
            drawText(layer, op, at, xf);
        } else if (kind == "grain") {
            drawGrain(layer, op, at, xf);
        } else if (kind == "group" || kind == "use") {
            // The check comes before the body is looked at, so a definition that refers to itself
            // ends in this message instead of exhausting the stack.
            if (depth >= kMaxNesting) fail(at, "groups nest too deeply (does a definition use itself?)");
            Transform inner = xf;
            if (const json* t = field(op, "translate")) {
                const auto p = point(*t, at, "'translate'");
                // Translation comes first, so it is measured in the units outside the group, and
                // the scale then applies around the new origin. With translate [10, 0] and scale
                // 2, x = 3 lands on 16.
                inner = inner.then(p[0], p[1], 1);
            }
            inner = inner.then(0, 0, field(op, "scale") ? positive(op, "scale", at) : 1);
            const float opacity = number(op, "opacity", at, 1);
            if (opacity < 0 || opacity > 1) fail(at, "'opacity' must lie in 0 to 1");
            const json* body;
            std::string bodyWhere;
            if (kind == "group") {
                body = field(op, "ops");
                if (!body) fail(at, "missing 'ops'");
                bodyWhere = at + " ops";
            } else {
                const std::string ref = text(op, "ref", at);
                // A ref is looked up by name when it is used, so definitions may refer to one
                // another in whatever order they are written.
                auto it = defs.is_object() ? defs.find(ref) : defs.end();
                if (it == defs.end()) fail(at, "no definition named '" + ref + "' in 'defs'");
                body = &*it;
                bodyWhere = "defs." + ref;
            }
            const json* clip = field(op, "clip");
            // Without a clip or opacity the result would be the same in a separate layer, so the
            // cost of a second canvas is avoided.
            if (!clip && opacity == 1) {
                ops(layer, *body, bodyWhere, inner, depth + 1);
                return;
            }
            // Draw into a fresh layer so the clip and the opacity apply to the group as one picture.
            Layer sub(layer.width, layer.height);
            // The layer has the size of the canvas, so coordinates need no shift between the two.
            ops(sub, *body, bodyWhere, inner, depth + 1);
            Shape mask;
            if (clip) {
                if (!clip->is_object()) fail(at, "'clip' must be a shape object");
                // The clip is read with the inner transform, so it is given in the group's own
                // coordinates and moves with its contents.
                mask = shape(*clip, text(*clip, "op", at + " clip"), at + " clip", inner);
            }
            for (int y = 0; y < layer.height; ++y)
                for (int x = 0; x < layer.width; ++x) {
                    const float* s = &sub.px[(static_cast<std::size_t>(y) * sub.width + x) * 4];
                    // Empty pixels are passed over before the mask's distance is worked out, which
                    // matters as the loop visits the whole canvas.
                    if (s[3] <= 0) continue;
                    const float cov = clip ? clamp01(0.5f - mask.distance(x + 0.5f, y + 0.5f)) : 1.0f;
                    // The sub layer's pixels are premultiplied, so they can serve as the source
                    // directly. Clip coverage and opacity multiply: half covered at opacity 0.5
                    // leaves a quarter.
                    if (cov > 0) layer.blend(x, y, s, cov * opacity);
                }
        } else {
            fail(at, "unknown operation '" + kind + "'");
        }
    }

    // Fine streaks of a brushed or drawn surface: each row of pixels (each column with "vertical") gets a
    // colour strength of its own that wanders slowly along the row, from a fixed hash, so the same recipe
    // always draws the same picture.
    void drawGrain(Layer& layer, const json& op, const std::string& at, const Transform& xf) {
        const float w = positive(op, "w", at), h = positive(op, "h", at);
        const auto o = xf.apply({number(op, "x", at), number(op, "y", at)});
        const float amount = number(op, "amount", at, 0.5f);
        if (amount < 0 || amount > 1) fail(at, "'amount' must lie in 0 to 1");
        // The cell length along a streak scales with the group. The default is 24 pixels before
        // scaling.
        const float length = field(op, "length") ? positive(op, "length", at) * xf.s : 24.0f * xf.s;
        const auto seed = static_cast<std::uint32_t>(number(op, "seed", at, 1));
        const json* vertical = field(op, "vertical");
        if (vertical && !vertical->is_boolean()) fail(at, "'vertical' must be true or false");
        const bool down = vertical && vertical->get<bool>();
        const json* c = field(op, "color");
        if (!c) fail(at, "missing 'color'");
        const Paint colour = paint(*c, at + " 'color'", xf);
        int x0, y0, x1, y1;
        layer.span({o[0], o[1], o[0] + w * xf.s, o[1] + h * xf.s}, x0, y0, x1, y1);
        // Grain has no soft edge, so the spare column and row that span adds are cut off again. A
        // rectangle from x = 10 with width 20 gets an end of 31 from span and 30 here.
        x1 = std::min(x1, static_cast<int>(std::ceil(o[0] + w * xf.s)));
        y1 = std::min(y1, static_cast<int>(std::ceil(o[1] + h * xf.s)));
        // Mixes streak number, cell number and seed into a value from 0 to 1. It uses only
        // unsigned arithmetic, which wraps in a defined way, and 24 bits fit a float exactly.
        // Altering a constant or shift changes the look of every recipe with grain.
        auto hash = [seed](std::uint32_t a, std::uint32_t b) {
            std::uint32_t v = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
            v ^= v >> 15;
            v *= 0x2C1B3C6Du;
            v ^= v >> 12;
            v *= 0x297A2D39u;
            v ^= v >> 15;
            return float(v & 0xFFFFFFu) / float(0xFFFFFF);
        };
        // Returns before the tables are made: a negative count turned into a size would ask for a
        // huge vector.
        if (x1 <= x0 || y1 <= y0) return;
        // A streak's strength wanders from cell to cell of `length` pixels along it: the hashes are made once
        // per streak and cell, and the easing between cells once per place along a streak, not per pixel (a
        // brushed plate took most of a first frame's picture making).
        const int first = down ? y0 : x0, count = down ? y1 - y0 : x1 - x0;
        std::vector<std::uint32_t> cells(static_cast<std::size_t>(count));
        std::vector<float> ease(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Places are counted from the canvas edge, not from the grain's own corner, so two
            // neighbouring areas with equal seed, length and direction continue each other's
            // streaks. With a length of 24, pixel 30 gives t = 1.25: cell 1 and f = 0.25.
            const float t = float(first + i) / length;
            // The offset of 65536 keeps the value positive before the cast to unsigned.
            cells[std::size_t(i)] = static_cast<std::uint32_t>(std::floor(t) + 65536.0f);
            const float f = t - std::floor(t);
            // Smooth easing that is flat at both ends, so strength changes without a kink at cell
            // borders; f = 0.25 gives 0.0625 * 2.5, about 0.156.
            ease[std::size_t(i)] = f * f * (3 - 2 * f);
        }
        float col[4];
        const bool flat = colour.kind == Paint::Solid;
        if (flat) colour.at(0, 0, col);
        auto put = [&](int x, int y, float base, float near, float far, float e) {
            const float wander = near * (1 - e) + far * e;
            // The streak's fixed part weighs 0.55 and the wandering part 0.45. Both lie in 0 to 1,
            // so strength never exceeds amount: with amount 0.5, a base of 1 and a wander of 0 it
            // is 0.275.
            const float strength = amount * (0.55f * base + 0.45f * wander);
            if (!flat) colour.at(x + 0.5f, y + 0.5f, col);
            layer.blend(x, y, col, strength);
        };
        if (!down) {
            // Streaks along the rows.
            for (int y = y0; y < y1; ++y) {
                const auto line = std::uint32_t(y);
                const float base = hash(line, 0xFFFFFFu);
                std::uint32_t cell = cells[0];
                float near = hash(line, cell), far = hash(line, cell + 1);
                for (int x = x0; x < x1; ++x) {
                    const std::size_t i = std::size_t(x - x0);
                    // The hashes are made anew only on entering another cell. The far value of one
                    // cell is the near value of the next, which keeps the streak continuous.
                    if (cells[i] != cell) {
                        cell = cells[i];
                        near = hash(line, cell);
                        far = hash(line, cell + 1);
                    }
                    put(x, y, base, near, far, ease[i]);
                }
            }
            return;
        }
        // Streaks down the columns: each column's hashes are kept while the rows stay in one cell.
        const std::size_t columns = std::size_t(x1 - x0);
        std::vector<float> base(columns), near(columns), far(columns);
        for (std::size_t c = 0; c < columns; ++c)
            base[c] = hash(std::uint32_t(x0 + int(c)), 0xFFFFFFu);
        for (int y = y0; y < y1; ++y) {
            const std::size_t i = std::size_t(y - y0);
            // Testing i == 0 first fills the hashes for the first row and keeps cells[i - 1] from
            // reading before the start.
            if (i == 0 || cells[i] != cells[i - 1])
                for (std::size_t c = 0; c < columns; ++c) {
                    near[c] = hash(std::uint32_t(x0 + int(c)), cells[i]);
                    far[c] = hash(std::uint32_t(x0 + int(c)), cells[i] + 1);
                }
            for (std::size_t c = 0; c < columns; ++c)
                put(x0 + int(c), y, base[c], near[c], far[c], ease[i]);
        }
    }

    // Draws text in stages whose order matters: check the glyphs, read the style, wrap, shrink to
    // fit, place, make a coverage mask, then blend the outline and the letters on top.
    void drawText(Layer& layer, const json& op, const std::string& at, const Transform& xf) {
        std::string str = text(op, "text", at);
        const std::string fontName = text(op, "font", at, "regular");
        if (fontName != "regular" && fontName != "bold")
            fail(at, "unknown font '" + fontName + "' (expected \"regular\" or \"bold\")");
        const Font* loaded = nullptr;
        try {
            loaded = &pictureFont(fontName == "bold");
        } catch (const std::runtime_error& e) {
            // Font loading errors are thrown again with the operation's place in front.
            fail(at, e.what());
        }
        const Font& font = *loaded;
        // All characters are checked before drawing starts, so a missing glyph is an error that
        // names its code point. Line breaks need no glyph.
        for (char32_t c : decodeUtf8(str))
            if (c != U'\n' && c != U'\r' && !font.hasGlyph(c))
                fail(at, "the " + fontName + " font has no glyph for " + codepointName(c) + " in \"" + str +
                             "\"");

        TextStyle style;
        style.pixelHeight = positive(op, "size", at) * xf.s;
        if (style.pixelHeight > 2000) fail(at, "'size' is too large");
        style.lineSpacing = number(op, "lineSpacing", at, 1);
        const std::string align = text(op, "align", at, "left");
        if (align == "left")
            style.align = TextAlign::Left;
        else if (align == "center")
            style.align = TextAlign::Center;
        else if (align == "right")
            style.align = TextAlign::Right;
        else
            fail(at, "'align' must be \"left\", \"center\" or \"right\"");
        const json* c = field(op, "color");
        if (!c) fail(at, "missing 'color'");
        const Paint fill = paint(*c, at + " 'color'", xf);

        // Wrapping uses the size as asked for and comes before maxWidth, so shrinking afterwards
        // does not move the line breaks.
        if (field(op, "wrap")) str = wrapWords(font, str, style.pixelHeight, positive(op, "wrap", at) * xf.s);
        if (field(op, "maxWidth")) {
            const float maxWidth = positive(op, "maxWidth", at) * xf.s;
            for (int pass = 0; pass < 3; ++pass) {
                const float w = font.measure(str, style).width;
                if (w <= maxWidth) break;
                // Scales by the ratio of widths and half a percent more, then measures again, at
                // most three times. Text 200 wide with a limit of 100 goes to 0.4975 of its size
                // in the first pass.
                style.pixelHeight *= maxWidth / w * 0.995f;
            }
        }

        const auto anchor = xf.apply({number(op, "x", at), number(op, "y", at)});
        const FontMetrics m = font.metrics(style.pixelHeight);
        const TextSize size = font.measure(str, style);
        const std::string valign = text(op, "valign", at, "top");
        float top = anchor[1];
        if (valign == "middle") {
            // Centre capitals rather than the line box, so words sit visually in the middle.
            const float span = m.capHeight + (size.lines - 1) * m.lineHeight * style.lineSpacing;
            // Puts the middle of the capitals on the anchor. With one line, ascent 16, capital
            // height 12 and an anchor at 100, top is 100 - 6 + 12 - 16 = 90; the baseline is then
            // at 106 and the capitals reach from 94 to 106. Further lines add their line height to
            // the span.
            top = anchor[1] - span / 2 + m.capHeight - m.ascent;
        } else if (valign == "baseline") {
            top = anchor[1] - m.ascent;
        } else if (valign == "bottom") {
            top = anchor[1] - size.height;
        } else if (valign != "top") {
            fail(at, "'valign' must be \"top\", \"middle\", \"baseline\" or \"bottom\"");
        }

        // Bounds of the ink, so the outline and the colouring only visit pixels near the text.
        float left = anchor[0];
        if (style.align == TextAlign::Center)
            left -= size.width / 2;
        else if (style.align == TextAlign::Right)
            left -= size.width;
        float outline = 0;
        Paint outlinePaint;
        if (const json* o = field(op, "outline")) {
            if (!o->is_object()) fail(at, "'outline' must be an object with 'color' and 'width'");
            outline = positive(*o, "width", at + " outline") * xf.s;
            const json* oc = field(*o, "color");
            if (!oc) fail(at + " outline", "missing 'color'");
            outlinePaint = paint(*oc, at + " outline 'color'", xf);
        }
        // Half the text height on each side leaves room for strokes that reach past the measured
        // box, plus the outline and two pixels of soft edge.
        const float margin = style.pixelHeight * 0.5f + outline + 2;
        int x0, y0, x1, y1;
        layer.span({left - margin, top - margin, left + size.width + margin, top + size.height + margin}, x0,
                   y0, x1, y1);
        if (x1 <= x0 || y1 <= y0) return; // wholly off the canvas

        // The mask covers just those bounds; whole-pixel offsets keep the glyph placement unchanged.
        const int mw = x1 - x0, mh = y1 - y0;
        CoverageMask mask{mw, mh, std::vector<std::uint8_t>(static_cast<std::size_t>(mw) * mh, 0)};
        // The font gets the anchor itself and the alignment in style; left was needed only for the
        // bounds.
        font.drawCoverage(mask, str, anchor[0] - x0, top - y0, style);
        auto cov = [&](int mx, int my) { return mask.coverage[static_cast<std::size_t>(my) * mw + mx]; };

        float px[4];
        if (outlinePaint) {
            // Grow the glyph coverage by the outline width: each pixel takes the strongest nearby coverage,
            // weighted by how far inside the outline's round pen it lies. Nearest taps first, so covered
            // pixels finish at once.
            const int reach = static_cast<int>(std::ceil(outline + 0.5f));
            struct Tap {
                int dx, dy;
                float weight;
            };
            std::vector<Tap> taps;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    // The weight is the pen's own soft edge. With an outline of 2, an offset at
                    // distance 1 weighs 1, one at distance 2 weighs 0.5 and one at distance 3
                    // drops out.
                    const float w = clamp01(outline + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
                    if (w > 0) taps.push_back({dx, dy, w});
                }
            std::stable_sort(taps.begin(), taps.end(),
                             [](const Tap& l, const Tap& r) { return l.weight > r.weight; });
            // A square-window maximum, done as two one-dimensional passes, rules out pixels with no ink near.
            std::vector<std::uint8_t> rows(mask.coverage.size(), 0), near(mask.coverage.size(), 0);
            for (int my = 0; my < mh; ++my)
                for (int mx = 0; mx < mw; ++mx) {
                    std::uint8_t m = 0;
                    // Taking rows first and then columns gives the maximum of the full square. For
                    // a reach of 3 that is 7 + 7 reads per pixel instead of 49.
                    for (int k = std::max(0, mx - reach); k <= std::min(mw - 1, mx + reach); ++k)
                        m = std::max(m, cov(k, my));
                    rows[static_cast<std::size_t>(my) * mw + mx] = m;
                }
            for (int my = 0; my < mh; ++my)
                for (int mx = 0; mx < mw; ++mx) {
                    std::uint8_t m = 0;
                    for (int k = std::max(0, my - reach); k <= std::min(mh - 1, my + reach); ++k)
                        m = std::max(m, rows[static_cast<std::size_t>(k) * mw + mx]);
                    near[static_cast<std::size_t>(my) * mw + mx] = m;
                }
            for (int my = 0; my < mh; ++my)
                for (int mx = 0; mx < mw; ++mx) {
                    if (!near[static_cast<std::size_t>(my) * mw + mx]) continue;
                    float best = 0;
                    for (const Tap& t : taps) {
                        // The taps are sorted by falling weight and coverage is at most 1, so a
                        // tap's weight is the most it can contribute.
                        if (t.weight <= best) break; // no later tap can beat it
                        const int sx = mx + t.dx, sy = my + t.dy;
                        if (sx < 0 || sy < 0 || sx >= mw || sy >= mh) continue;
                        // The strongest single tap counts, not the sum, so overlapping
                        // contributions cannot thicken the outline.
                        best = std::max(best, cov(sx, sy) * (1.0f / 255) * t.weight);
                    }
                    if (best > 0) {
                        outlinePaint.at(x0 + mx + 0.5f, y0 + my + 0.5f, px);
                        layer.blend(x0 + mx, y0 + my, px, best);
                    }
                }
        }
        // The letters go over the outline, which was also laid beneath them, so no gap shows along
        // their soft edges.
        for (int my = 0; my < mh; ++my)
            for (int mx = 0; mx < mw; ++mx) {
                const std::uint8_t c = cov(mx, my);
                if (!c) continue;
                fill.at(x0 + mx + 0.5f, y0 + my + 0.5f, px);
                layer.blend(x0 + mx, y0 + my, px, c / 255.0f);
            }
    }
};

int side(const json& recipe, const char* name) {
    const json* v = field(recipe, name);
    if (!v) fail("canvas", std::string("missing '") + name + "'");
    if (!v->is_number_integer()) fail("canvas", std::string("'") + name + "' must be a whole number");
    // Read as a wide integer so that an oversized number is refused by the range check instead of
    // wrapping into a valid int.
    const long long n = v->get<long long>();
    if (n < 1 || n > kMaxSide)
        fail("canvas", std::string("'") + name + "' must be 1 to " + std::to_string(kMaxSide));
    return static_cast<int>(n);
}

} // namespace

// The size is checked before the layer is allocated. Both background and ops may be absent: with
// neither, the result is a fully transparent picture.
RgbaImage renderPictureRecipe(const json& recipe) {
    if (!recipe.is_object()) fail("canvas", "a recipe must be a JSON object");
    const int width = side(recipe, "width");
    const int height = side(recipe, "height");
    Layer layer(width, height);
    if (const json* bg = field(recipe, "background")) {
        const Paint p = paint(*bg, "background", Transform{});
        float c[4];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                p.at(x + 0.5f, y + 0.5f, c);
                // Written over the pixel rather than blended, since the layer is still empty; a
                // translucent background keeps its alpha in the output.
                std::copy(c, c + 4, &layer.px[(static_cast<std::size_t>(y) * width + x) * 4]);
            }
    }
    // Stands in when the recipe has no definitions. It is static because the Renderer keeps only a
    // reference.
    static const json noDefs = json::object();
    const json* defs = field(recipe, "defs");
    if (defs && !defs->is_object()) fail("defs", "'defs' must be an object of named operation lists");
    const json* list = field(recipe, "ops");
    Renderer r{defs ? *defs : noDefs};
    if (list) r.ops(layer, *list, "ops", Transform{}, 0);

    RgbaImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Branch-free so the compiler can vectorise it; this loop touches every pixel.
    const float* p = layer.px.data();
    std::uint8_t* o = out.rgba.data();
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height * 4; i < n; i += 4) {
        const float a = std::min(1.0f, std::max(0.0f, p[i + 3]));
        // Undoes the premultiplication: red 0.25 at alpha 0.5 becomes 0.25 * 510 = 127.5 and is
        // stored as 128. Nearly transparent pixels get 0 instead of a division by almost nothing.
        const float unpremultiply = a > 1e-6f ? 255.0f / a : 0.0f;
        o[i + 0] =
            static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, p[i + 0] * unpremultiply)) + 0.5f);
        o[i + 1] =
            static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, p[i + 1] * unpremultiply)) + 0.5f);
        o[i + 2] =
            static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, p[i + 2] * unpremultiply)) + 0.5f);
        o[i + 3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
    return out;
}

} // namespace voltikon
