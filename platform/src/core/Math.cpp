#include "voltikon/platform/Math.h"
#include <cmath>

namespace voltikon {

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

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
    // Decompose R = Ry * Rx * Rz (glm is column-major: m[col][row]).
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    const float r10 = m[0][1], r11 = m[1][1], r12 = m[2][1];
    const float c = std::hypot(r10, r11); // cos x
    float x = std::atan2(-r12, c);
    // z from the second row while it has any length; at the pole (x = +-90) only y - z or y + z is defined,
    // so z folds into y.
    float z = c > 1e-7f ? std::atan2(r10, r11) : 0.0f;
    // y from R * Rz(-z) = Ry * Rx, whose first column is (cos y, 0, -sin y): well conditioned even near the
    // pole, where reading y from the nearly zero third column would lose a fraction of a degree.
    const float cz = std::cos(z), sz = std::sin(z);
    const float m00 = m[0][0] * cz - m[1][0] * sz;
    const float m20 = m[0][2] * cz - m[1][2] * sz;
    float y = std::atan2(-m20, m00);
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

} // namespace voltikon
