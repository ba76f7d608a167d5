// The object a finger landed on is destroyed while the finger is down: the controller no longer answers for
// it (nor for a new object built in its place), and the rest of the touch runs without touching freed memory
// (the asan preset checks that).
#include "game/input/InputController.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace voltikon::game {
namespace {

const char* kScene = R"([
  {"name": "Main Camera", "position": [0, 10, 0], "rotation": [-90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "CameraPivot", "children": [
    {"name": "Knob", "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]}
  ]},
  {"name": "LevelController", "components": [{"type": "InputController"}]}
])";

TEST(InputLifetime, DestroyedHitObjectIsForgotten) {
    Engine engine;
    for (const auto& o : nlohmann::json::parse(kScene))
        engine.instantiateJson(o, nullptr, "test");
    Driver driver(engine);
    driver.frames(1);
    auto& input = engine.requireComponent<InputController>("LevelController");

    driver.down(0, "Knob");
    driver.frames(2);
    GameObject* knob = engine.find("CameraPivot/Knob");
    ASSERT_EQ(input.GetPhase(knob), 2);

    engine.destroy(*knob);
    EXPECT_EQ(input.hitObjects[0].get(), nullptr);
    driver.frames(1); // the knob's memory is freed at the end of this frame
    GameObject& again = engine.instantiateJson(
        nlohmann::json::parse(
            R"({"name": "Knob", "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]})"),
        engine.find("CameraPivot"), "test");
    EXPECT_EQ(input.GetPhase(&again), 0);
    driver.move(0, Vec2(40.0f, 0.0f), 0.1f);
    driver.up(0);
    driver.frames(2);
    EXPECT_EQ(input.GetPhase(&again), 0);

    // A new touch lands on the new object as usual.
    driver.down(1, "CameraPivot/Knob");
    driver.frames(2);
    EXPECT_EQ(input.GetPhase(&again), 2);
    driver.up(1);
    driver.frames(1);
}

} // namespace
} // namespace voltikon::game
