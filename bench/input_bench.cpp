// Cost of the touch input on a busy panel: 8 fingers on a pivot with a grid of box colliders, six of them on
// gadgets and two orbiting the camera. Each frame benchmark runs once with the InputController and once with
// it disabled on the same scene and fingers, so the difference is the controller's own share of the frame.
// Ray casts happen only when touches land; a further scene adds objects without colliders, which the ray cast
// must not pay for.

#include "game/input/InputController.h"
#include "voltikon/platform/Engine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>

using namespace voltikon;
using voltikon::game::InputController;

namespace {

constexpr int kGrid = 10;        // kGrid x kGrid colliders
constexpr float kSpacing = 0.6f; // world units between collider centres
constexpr int kFingers = 8;

struct Panel {
    std::unique_ptr<Engine> engine;
    InputController* input = nullptr;
    std::array<Vec2, kFingers> points{};
};

// Camera 10 units above the pivot looking down; the grid fills the middle of the screen and its corners
// stay empty for the orbiting fingers.
Panel makePanel(int colliders, int emptyObjects, bool withController) {
    Panel p;
    p.engine = std::make_unique<Engine>();
    Engine& e = *p.engine;
    e.instantiateJson({{"name", "Main Camera"},
                       {"position", {0, 10, 0}},
                       {"rotation", {-90, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}},
                      nullptr, "bench");
    nlohmann::json children = nlohmann::json::array();
    const int side = kGrid;
    for (int i = 0; i < colliders; ++i) {
        const int row = (i / side) % side, col = i % side, layer = i / (side * side);
        const float x = (float(col) - (side - 1) / 2.0f) * kSpacing;
        const float z = (float(row) - (side - 1) / 2.0f) * kSpacing;
        children.push_back({{"name", "Gadget" + std::to_string(i)},
                            {"position", {x, -0.5f * float(layer), z}},
                            {"components", {{{"type", "BoxCollider"}, {"size", {0.4, 0.2, 0.4}}}}}});
    }
    for (int i = 0; i < emptyObjects; ++i)
        children.push_back({{"name", "Decor" + std::to_string(i)}, {"position", {0, -1, 0}}});
    e.instantiateJson({{"name", "CameraPivot"}, {"children", children}}, nullptr, "bench");
    e.instantiateJson({{"name", "LevelController"}, {"components", {{{"type", "InputController"}}}}}, nullptr,
                      "bench");
    p.input = &e.requireComponent<InputController>("LevelController");
    p.input->setEnabled(withController);
    e.frame(); // start-up

    Camera& cam = *e.mainCamera();
    for (int f = 0; f < 6; ++f) {
        GameObject& g = e.require("CameraPivot/Gadget" + std::to_string(f * 17 % colliders));
        p.points[f] = Vec2(cam.worldToScreenPoint(g.worldPosition()));
    }
    p.points[6] = Vec2(40, 60);
    p.points[7] = Vec2(1040, 1860);
    return p;
}

// 8 fingers held and moving: the steady frame step (deltas, turning angles, orbit), no ray casts.
void BM_FrameHeld(benchmark::State& state) {
    Panel p = makePanel(int(state.range(0)), 0, state.range(1) != 0);
    Engine& e = *p.engine;
    for (int f = 0; f < kFingers; ++f)
        e.inputFeed().fingerDown(f, p.points[f]);
    e.frame();
    int k = 0;
    for (auto _ : state) {
        const Vec2 wiggle(k % 2 ? 3.0f : -3.0f, k % 3 ? 1.0f : -2.0f);
        ++k;
        for (int f = 0; f < kFingers; ++f)
            e.inputFeed().fingerMove(f, p.points[f] + wiggle);
        e.frame();
    }
    benchmark::DoNotOptimize(p.input->hitObjectAnglePhase);
}
BENCHMARK(BM_FrameHeld)->ArgNames({"colliders", "controller"})->Args({100, 1})->Args({100, 0});

// 8 fingers landing (8 ray casts) and lifting again: two frames per iteration.
void BM_FrameLandAndLift(benchmark::State& state) {
    Panel p = makePanel(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    Engine& e = *p.engine;
    for (auto _ : state) {
        for (int f = 0; f < kFingers; ++f)
            e.inputFeed().fingerDown(f, p.points[f]);
        e.frame();
        for (int f = 0; f < kFingers; ++f)
            e.inputFeed().fingerUp(f);
        e.frame();
    }
    benchmark::DoNotOptimize(p.input->hitObjectCenter);
}
BENCHMARK(BM_FrameLandAndLift)
    ->ArgNames({"colliders", "empty", "controller"})
    ->Args({100, 0, 1})
    ->Args({100, 0, 0})
    ->Args({100, 1000, 1})
    ->Args({100, 1000, 0})
    ->Args({1000, 0, 1});

// The ray cast alone, through a gadget's screen point.
void BM_Raycast(benchmark::State& state) {
    Panel p = makePanel(int(state.range(0)), int(state.range(1)), true);
    Engine& e = *p.engine;
    const Ray ray = e.mainCamera()->screenPointToRay(p.points[0]);
    for (auto _ : state) {
        auto hit = e.raycast(ray);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Raycast)->ArgNames({"colliders", "empty"})->Args({100, 0})->Args({100, 1000})->Args({1000, 0});

} // namespace
