/*
 * Decides how much of a frame must be redrawn, which mesh a part gets and which lights reach it.
 * The comparisons with the previous frame step through two piece lists side by side, so both must
 * be sorted by Piece's own order. Light selection runs from splitIntoTiles through lightsFor to
 * NearestLights, and along the way adds to the caller's hash.
 */
#include "render/FrameParts.h"
#include "render/Meshes.h"
#include <cmath>
#include <cstring>

namespace voltikon::gfx {

// Squares, the inverse of the mesh shader's closing square root. Negatives become 0 first, since
// squaring would make them positive.
float toLinear(float c) {
    return std::max(c, 0.0f) * std::max(c, 0.0f);
}
Vec3 toLinear(const Vec4& c) {
    return {toLinear(c.x), toLinear(c.y), toLinear(c.z)};
}

float haloRadius(float range) {
    return std::clamp(range * 0.3f, 0.05f, 3.0f);
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A piece found in one list only has appeared or vanished, and its rectangle is dirty either way.
PixelRect difference(const std::vector<Piece>& now, const std::vector<Piece>& before) {
    PixelRect dirty;
    std::size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && now[i] < before[j]))
            dirty.add(now[i++].rect);
        else if (i == now.size() || before[j] < now[i])
            dirty.add(before[j++].rect);
        else {
            if (now[i].hash != before[j].hash) {
                dirty.add(now[i].rect);
                // The old rectangle counts too, or a moved piece would leave its former image
                // behind.
                dirty.add(before[j].rect);
            }
            ++i, ++j;
        }
    }
    return dirty;
}

// Counts only pieces present in both lists. Overlapping pieces each add their full area, so the
// share can exceed 1.
float movedShare(const std::vector<Piece>& now, const std::vector<Piece>& before, long long screenArea) {
    long long moved = 0;
    std::size_t i = 0, j = 0;
    while (i < now.size() && j < before.size()) {
        if (now[i] < before[j])
            ++i;
        else if (before[j] < now[i])
            ++j;
        else {
            if (now[i].place != before[j].place) moved += now[i].rect.area();
            ++i, ++j;
        }
    }
    return float(double(moved) / double(std::max(screenArea, 1LL)));
}

bool cheapFrame(const PixelRect& redo, int w, int h) {
    return float(redo.area()) <= kCheapShare * float(w) * float(h) && w >= 2 && h >= 2;
}

int coarseSize(int windowPixels, float share) {
    return std::max(1, int(std::lround(float(windowPixels) * share)));
}

// Needs w and h of at least 2, or the clamp's upper bound falls below 0. With w = 640, an x0 of
// 639 moves back to 638 so the square still fits.
PixelRect cornerOf(const PixelRect& r, int w, int h) {
    const int x = r.empty() ? 0 : std::clamp(r.x0, 0, w - 2), y = r.empty() ? 0 : std::clamp(r.y0, 0, h - 2);
    return PixelRect{x, y, x + 2, y + 2};
}

std::size_t MeshKeyHash::operator()(const MeshKey& k) const {
    std::uint32_t b[7];
    std::memcpy(b, &k.sx, 4);
    std::memcpy(b + 1, &k.sy, 4);
    std::memcpy(b + 2, &k.sz, 4);
    std::memcpy(b + 3, &k.detail.bevel, 4);
    std::memcpy(b + 4, &k.detail.ridgeDepth, 4);
    std::memcpy(b + 5, &k.detail.dome, 4);
    std::memcpy(b + 6, &k.detail.spread, 4);
    std::size_t h =
        std::size_t(k.primitive) * 1000003u ^ std::size_t(k.segments) ^ (std::size_t(k.detail.ridges) << 20);
    // Multiplying before each mix makes order matter, so swapped sizes hash differently.
    for (auto x : b)
        h = h * 0x9E3779B97F4A7C15ull ^ x;
    return h;
}

MeshKey meshKeyFor(const MeshPart& part, float pixelRadius) {
    int segments = part.segments;
    // A count of exactly 24 on a round part means "choose by size on screen"; other counts are
    // kept.
    if (segments == 24 && part.primitive != Primitive::Box && part.primitive != Primitive::Plane)
        segments = roundSegments(pixelRadius);
    if (part.primitive == Primitive::Cylinder) segments = turnSegments(segments, part.detail);
    return MeshKey{part.primitive, std::clamp(segments, 3, 128), part.size.x, part.size.y, part.size.z,
                   part.detail};
}

// Insertion into a list sorted by distance: offering 5 to 1, 4, 9 with room left gives 1, 4, 5, 9.
// When full, the farthest is overwritten; on a tie the earlier offer stays ahead.
void NearestLights::offer(std::size_t light, float d) {
    // Counts rejected lights too, which is how lightsFor learns that some were left out.
    ++candidates;
    int n = set.count;
    if (n == kMaxLightsPerDraw && d >= dist[n - 1]) return;
    int at = std::min(n, kMaxLightsPerDraw - 1);
    while (at > 0 && dist[at - 1] > d) {
        dist[at] = dist[at - 1];
        set.lights[at] = set.lights[at - 1];
        --at;
    }
    dist[at] = d;
    set.lights[at] = std::uint16_t(light);
    set.count = std::min(n + 1, kMaxLightsPerDraw);
}

LightSet lightsFor(const std::vector<LightData>& lights, const PixelRect& r, Hasher& hs) {
    NearestLights nearest;
    const float cx = 0.5f * float(r.x0 + r.x1), cy = 0.5f * float(r.y0 + r.y1);
    for (std::size_t li = 0; li < lights.size(); ++li) {
        const PixelRect& lr = lights[li].rect;
        if ((lr & r).empty()) continue;
        float dx = 0.5f * float(lr.x0 + lr.x1) - cx, dy = 0.5f * float(lr.y0 + lr.y1) - cy;
        // Squared distance between centres suffices, as only the order matters.
        nearest.offer(li, dx * dx + dy * dy);
    }
    // Once lights had to be dropped, the chosen ones enter the hash, so a different choice changes
    // it.
    if (nearest.candidates > kMaxLightsPerDraw)
        for (int i = 0; i < nearest.set.count; ++i)
            hs.value(lights[nearest.set.lights[i]]);
    return nearest.set;
}

void splitIntoTiles(const std::vector<LightData>& lights, const PixelRect& rect, int w, int h,
                    std::vector<TileRun>& runs, Hasher& hs) {
    for (int row = 0; row < kTileRows; ++row) {
        // Each tile ends where the next begins, even when the division is uneven: 100 pixels in 3
        // rows split at 33 and 66.
        const int y0 = h * row / kTileRows, y1 = h * (row + 1) / kTileRows;
        bool rowStarted = false;
        for (int col = 0; col < kTileColumns; ++col) {
            const PixelRect tile =
                PixelRect{w * col / kTileColumns, y0, w * (col + 1) / kTileColumns, y1} & rect;
            if (tile.empty()) continue;
            LightSet set = lightsFor(lights, tile, hs);
            // rowStarted keeps a run from joining the row above or entries already in runs, and
            // guards back() on an empty list.
            if (rowStarted && runs.back().set == set && runs.back().rect.x1 == tile.x0)
                runs.back().rect.x1 = tile.x1;
            else
                runs.push_back(TileRun{tile, set});
            rowStarted = true;
        }
    }
}

} // namespace voltikon::gfx
