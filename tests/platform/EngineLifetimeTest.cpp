// A destroyed object is unreachable through every reference kept to it: handles go empty at once, and an
// animation player whose child is destroyed leaves it alone. Run under the asan preset these fail loudly on
// any write into freed memory.
#include "EngineKit.h"
#include "voltikon/platform/Handle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

TEST(EngineLifetime, HandlesGoEmptyWhenTheTargetIsDestroyed) {
    auto engine = makeEngine();
    GameObject& parent = engine->createObject("Parent");
    GameObject& child = engine->createObject("Child", &parent);
    Component& comp = child.addComponent(*Registry::instance().find("TLog"));
    GameObject& other = engine->createObject("Other");
    Component& lone = other.addComponent(*Registry::instance().find("TLog"));

    Handle<GameObject> toChild(child), toParent(parent), toOther(other);
    Handle<Component> toComp(&comp), toLone(&lone), none;
    EXPECT_EQ(toChild.get(), &child);
    EXPECT_FALSE(none);
    EXPECT_THROW(*none, std::logic_error);

    engine->destroy(parent); // takes its child and the child's components with it
    EXPECT_FALSE(toParent);
    EXPECT_FALSE(toChild);
    EXPECT_FALSE(toComp);
    EXPECT_THROW(toChild->name(), std::logic_error);
    engine->destroy(lone); // a component on its own; its object stays
    EXPECT_FALSE(toLone);
    EXPECT_EQ(toOther.get(), &other);

    // Freed at the end of the frame; the handles stay empty, and new objects are not mistaken for the old.
    engine->frame();
    GameObject& fresh = engine->createObject("Child");
    EXPECT_FALSE(toChild);
    EXPECT_FALSE(toChild == &fresh);
}

TEST(EngineLifetime, AnimatedChildDestroyedWhilePlaying) {
    auto engine = makeEngine();
    GameObject& door = engine->instantiateJson(nlohmann::json::parse(R"({"name": "Door",
        "children": [{"name": "Leaf"}, {"name": "Frame"}],
        "components": [{"type": "Animation", "clips": [{"name": "open", "wrap": "loop", "tracks": [
            {"path": "Leaf", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]},
            {"path": "Frame", "property": "scale", "keys": [[0, 1, 1, 1], [1, 2, 2, 2]]}]}]}]})"),
                                               nullptr, "test");
    auto& anim = door.requireComponent<Animation>();
    anim.play("open");
    engine->frame();
    GameObject* frame = door.findChild("Frame");
    engine->destroy(*door.findChild("Leaf"));
    for (int i = 0; i < 30; ++i)
        engine->frame(); // writes into the freed leaf here without the fix
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_GT(frame->localScale().x, 1.0f); // the other track goes on
    // Playing the clip again, and sampling it, leave the gone child alone too.
    anim.stop();
    anim.play("open");
    anim.sample("open", 0.5f);
    engine->frame();
}

} // namespace
