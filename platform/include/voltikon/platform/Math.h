#pragma once
// Math types of the engine (GLM). Conventions:
// - Right-handed world, y up. A camera looks along its own -Z axis; "backwards" is its own +Z.
// - Euler angles are in degrees and are applied about Z first, then X, then Y:
//   q = Ry * Rx * Rz. Reading them back gives each angle in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace voltikon {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

Quat eulerToQuat(const Vec3& degrees);
Vec3 quatToEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
inline Quat identityQuat() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace voltikon
