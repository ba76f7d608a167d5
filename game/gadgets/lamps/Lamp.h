#pragma once
// The lamp: every on/off light of the game (chapter-one lamps Led01 to Led04, the chapter-two lights, the
// chapter-three lamps). Its variants differ in their materials, the material entry that shows the state and
// whether it puts its light out itself at initialisation.
#include "game/gadgets/GadgetCommon.h"

#include <cstddef>
#include <vector>

namespace voltikon::game {

struct LampVariant {
    const char* name;
    const char* onMaterial;
    const char* offMaterial;
    std::size_t stateEntry; // the renderer's material entry that shows the state
    bool darkAtStart;       // puts its light out at initialisation instead of trusting the scene
};

// Shows `phase` in one entry of its renderer's material list and in the light on its first child. It takes no
// input and keeps following `phase` after the level is finished.
class Lamp : public Behaviour {
  public:
    explicit Lamp(const LampVariant& v) : variant(v) {}

    bool phase = false;

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<Lamp>& c, const LampVariant& v);

  private:
    void checkStateEntry() const;

    const LampVariant& variant;
    bool prevPhase = false;
    MaterialRef matOn;
    MaterialRef matOff;
    std::vector<MaterialRef> mats; // working copy of the renderer's list
    Light* myLight = nullptr;
};

} // namespace voltikon::game
