#include "voltikon/platform/Math.h"
#include <cmath>

namespace voltikon {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat eulerToQuat(const Vec3& e) {
    // Applied about Z, then X, then Y.
    return angleAxis(e.y, {0, 1, 0}) * angleAxis(e.x, {1, 0, 0}) * angleAxis(e.z, {0, 0, 1});
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 quatToEuler(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row]
    float r12 = m[2][1]; // row 1, col 2
    float sx = -r12;
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]); // r02, r22
        z = std::atan2(m[0][1], m[1][1]); // r10, r11
    } else {
        // Gimbal lock: fold Z into Y.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

} // namespace voltikon
