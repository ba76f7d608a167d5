// Rendering data: each renderer owns its material instances; the list is read as a copy and assigned back.
#include "EngineKit.h"
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Follows colour changes through the materials of two lamps. Replacing an entry in a list that was
// read leaves the renderer as it was until the list is assigned back, and a colour set in place on
// one lamp reaches neither the other lamp nor the loaded resource. The last part checks light and
// text values that came from the scene.
TEST(EngineRenderDataTest, RenderersOwnTheirMaterialInstances) {
    auto engine = makeEngine();
    engine->loadSceneImmediate("Render");
    auto& a = engine->requireComponent<MeshRenderer>("LampA");
    auto& b = engine->requireComponent<MeshRenderer>("LampB");
    const Vec4 red(1, 0, 0, 1);
    ASSERT_EQ(b.sharedMaterials().size(), 2u);
    // Compares pointers, not colours: two slots may look alike but must not share an instance.
    EXPECT_NE(b.sharedMaterials()[0], b.sharedMaterials()[1]) << "one instance per slot";
    EXPECT_EQ(a.material()->color("_Color"), red);
    EXPECT_EQ(a.material()->color("_EmissionColor"), Vec4(0, 0, 0, 1));

    // The usual swap: read the list, replace an entry, assign it back.
    auto list = b.materials();
    // A new object, so setting its colour cannot touch the material list[1] points to.
    auto lit = std::make_shared<Material>(*list[1]);
    lit->setColor("_EmissionColor", {1, 1, 0, 1});
    list[1] = lit;
    EXPECT_EQ(b.sharedMaterials()[1]->color("_EmissionColor"), Vec4(0, 0, 0, 1))
        << "the copy is not the list";
    b.setMaterials(list);
    EXPECT_EQ(b.sharedMaterials()[1]->color("_EmissionColor"), Vec4(1, 1, 0, 1));

    a.material()->setColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(b.sharedMaterials()[0]->color("_Color"), red) << "other renderers keep theirs";
    EXPECT_EQ(engine->resources().material("Materials/TestRed")->color("_Color"), red)
        << "and the resource too";
    auto& light = engine->requireComponent<Light>("LampA");
    EXPECT_EQ(light.color, Vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(light.range, 3.0f);
    EXPECT_EQ(engine->lights().size(), 1u);
    light.setEnabled(false);
    // The light list is checked only after a frame, so nothing is promised about it before then.
    engine->frame();
    EXPECT_TRUE(engine->lights().empty()) << "a disabled light is not drawn";
    EXPECT_EQ(engine->requireComponent<TextMesh>("Sign").text, "Ünnep 3½");
}

} // namespace
