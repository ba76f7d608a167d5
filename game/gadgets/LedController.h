#pragma once
// The lamp shared by Led01Controller to Led04Controller, which differ only in their two materials.
#include "game/gadgets/GadgetCommon.h"

#include <string>
#include <vector>

namespace voltikon::game {

// A lamp: shows `phase` in the second entry of its renderer's material list and in the light on its first
// child. It takes no input and keeps following `phase` after the level is finished.
class LedController : public Behaviour {
  public:
    bool phase = false;

  private:
    bool prevPhase = false;
    MaterialRef matOn;
    MaterialRef matOff;
    std::vector<MaterialRef> mats;
    Light* myLight = nullptr;

  public:
    void awake() override;
    void update() override;

  protected:
    LedController(const char* onMaterial, const char* offMaterial)
        : onMaterialPath(onMaterial), offMaterialPath(offMaterial) {}

    template <class T> static void describeLamp(ClassBuilder<T>& c) {
        c.field("phase", static_cast<bool T::*>(&LedController::phase), voltikon::Traced)
            .field("prevPhase", static_cast<bool T::*>(&LedController::prevPhase));
        gadget::referenceField(c, "matOn", static_cast<MaterialRef T::*>(&LedController::matOn));
        gadget::referenceField(c, "matOff", static_cast<MaterialRef T::*>(&LedController::matOff));
        gadget::referenceField(c, "mats", static_cast<std::vector<MaterialRef> T::*>(&LedController::mats));
        gadget::referenceField(c, "myLight", static_cast<Light * T::*>(&LedController::myLight));
    }

  private:
    const char* onMaterialPath;
    const char* offMaterialPath;
};

} // namespace voltikon::game
