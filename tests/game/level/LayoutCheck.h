#pragma once
// Shared checks of how a level's machine sits on the phone screen.
#include "voltikon/platform/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace voltikon::game::testing {

inline bool isGadget(const GameObject& o) {
    for (const auto& c : o.components()) {
        const std::string& name = c->info().name;
        if (name.size() > 10 && name.compare(name.size() - 10, 10, "Controller") == 0) return true;
    }
    return false;
}

// Every gadget below an object (and any object named `also`, such as a case that takes touches).
inline void collectGadgets(GameObject& o, std::vector<GameObject*>& out, const std::string& also = {}) {
    if (isGadget(o) || (!also.empty() && o.name() == also)) out.push_back(&o);
    for (GameObject* c : o.children())
        collectGadgets(*c, out, also);
}

// The eight corners of a collider's box, or of a small box around a gadget without one (lamps, meters).
inline std::array<Vec3, 8> corners(const GameObject& o) {
    Vec3 center(0.0f), size(0.3f, 0.1f, 0.3f);
    if (auto* col = o.getComponent<BoxCollider>()) {
        center = col->center;
        size = col->size;
    }
    std::array<Vec3, 8> out{};
    const Mat4 m = o.worldMatrix();
    for (int i = 0; i < 8; ++i) {
        Vec3 local =
            center + Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size;
        out[static_cast<std::size_t>(i)] = Vec3(m * Vec4(local, 1.0f));
    }
    return out;
}

// The lower edge of the HUD's top bar (timer, stars, back, hint and reload buttons) in screen pixels.
inline float hudBottom(Engine& engine) {
    return engine.requireComponent<RectTransform>("inGameGUI/Canvas/Panel").screenRect().min.y;
}

// The gadget lies wholly on a screen `width` wide, below the HUD's top bar.
inline void expectOnScreenBelowHud(const Camera& camera, const GameObject& g, float width, float hudBottom) {
    for (const Vec3& corner : corners(g)) {
        const Vec3 s = camera.worldToScreenPoint(corner);
        EXPECT_GT(s.x, 0.0f);
        EXPECT_LT(s.x, width);
        EXPECT_GT(s.y, 0.0f);
        EXPECT_LT(s.y, hudBottom);
    }
}

} // namespace voltikon::game::testing
