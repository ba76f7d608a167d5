#pragma once
// Triangle meshes of the model primitives, built on the CPU once per distinct part shape. Pure data: no GL,
// so the same builder serves the browser build and the tests.
#include "voltikon/platform/Render.h"
#include <cstdint>
#include <vector>

namespace voltikon::gfx {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The part's solid at its real size, centred on the part origin, in the part's own axes. Boxes and the rims
// of cylinders get a small rounded edge that catches the light; the rounding is sized from the real extents,
// which is why meshes are built per size instead of scaled from a unit shape.
// detail: the content's own bevel, grip ridges, dome and shadow spread (see ShapeDetail).
MeshData buildPrimitive(Primitive primitive, const Vec3& size, int segments, const ShapeDetail& detail = {});

// The sides a turned part gets: a ridged one takes whole ridges of at least four sides.
int turnSegments(int segments, const ShapeDetail& detail);

// Sides for a round outline of this radius on screen (pixels): enough that it strays less than half a pixel
// from the circle, chosen from a few counts (12 to 48) so that the meshes of a part stay few.
int roundSegments(float pixelRadius);

} // namespace voltikon::gfx
