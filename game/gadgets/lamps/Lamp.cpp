/*
 * Switches lamps between an on and an off look, with one table supplying each variant's materials
 * and state entry. awake() gathers the light, both materials and the renderer's list, and clears
 * both flags. After that update() acts only in a frame where `phase` differs from `prevPhase`,
 * changing one list entry and the light together.
 */
#include "game/gadgets/lamps/Lamp.h"
#include "game/ResourcePaths.h"

#include "game/gadgets/Gadget03Common.h"
#include "game/gadgets/Variants.h"

namespace voltikon::game {

namespace {

// The number is the index of the material swapped: 1 leaves entry 0 alone, 0 suits a model with a
// single material.
const LampVariant kLamps[] = {
    {"Led01Controller", res::kMaterialLed01On, res::kMaterialLed01Off, 1, false},
    {"Led02Controller", res::kMaterialLed02On, res::kMaterialLed02Off, 1, false},
    {"Led03Controller", res::kMaterialLed03On, res::kMaterialLed03Off, 1, false},
    {"Led04Controller", res::kMaterialLed04On, res::kMaterialLed04Off, 1, false},
    // Chapter two: single-material models.
    {"Light021Controller", res::kMaterialLight021On, res::kMaterialLight021Off, 0, false},
    {"Light022Controller", res::kMaterialLight022On, res::kMaterialLight022Off, 0, false},
    // Chapter three: dark from the first frame whatever the scene says.
    {"Led0302Controller", res::kMaterialLed0302Mat3, res::kMaterialLed0302Mat2, 1, true},
    {"Led03022Controller", res::kMaterialLed0302Mat5, res::kMaterialLed0302Mat4, 1, true},
};

} // namespace

VOLTIKON_VARIANTS(Lamp, kLamps);

void Lamp::describe(ClassBuilder<Lamp>& c, const LampVariant&) {
    c.field("phase", &Lamp::phase, voltikon::Traced | voltikon::State)
        .field("prevPhase", &Lamp::prevPhase, voltikon::State);
    gadget::referenceField(c, "matOn", &Lamp::matOn);
    gadget::referenceField(c, "matOff", &Lamp::matOff);
    gadget::referenceField(c, "mats", &Lamp::mats);
    gadget::referenceField(c, "myLight", &Lamp::myLight);
}

void Lamp::awake() {
    myLight = &gadget::firstChild(gameObject()).requireComponent<Light>();
    matOn = gadget::ownMaterial(engine(), variant.onMaterial);
    matOff = gadget::ownMaterial(engine(), variant.offMaterial);
    mats = gameObject().requireComponent<MeshRenderer>().sharedMaterials();
    // Reports a model with too few materials at initialisation instead of at the first switching.
    checkStateEntry();
    // A `phase` set before this point is lost. Equal flags keep update() idle until `phase` is
    // written.
    phase = false;
    prevPhase = false;
    // Otherwise the scene shows the lamp off: light disabled, off material in place.
    if (variant.darkAtStart) myLight->setEnabled(false);
}

void Lamp::update() {
    if (phase == prevPhase) return;
    MeshRenderer& renderer = gameObject().requireComponent<MeshRenderer>();
    // Reread, so that entries others changed meanwhile are kept; the copy keeps its capacity.
    mats = renderer.sharedMaterials();
    checkStateEntry();
    mats[variant.stateEntry] = phase ? matOn : matOff;
    renderer.setMaterials(mats);
    myLight->setEnabled(phase);
    // Recorded last, so a change still counts as pending if the length check throws.
    prevPhase = phase;
}

void Lamp::checkStateEntry() const {
    // The index must stay below the size: with entry 1 and a single material, 1 <= 1 holds and
    // this throws.
    if (mats.size() <= variant.stateEntry)
        throw ContentError("lamp '" + gameObject().path() + "' needs at least " +
                           std::to_string(variant.stateEntry + 1) + " material(s); entry " +
                           std::to_string(variant.stateEntry) + " shows its state");
}

} // namespace voltikon::game
