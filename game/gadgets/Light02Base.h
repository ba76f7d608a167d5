#pragma once
// The light shared by Light021Controller and Light022Controller, which differ only in their two materials.
#include "game/gadgets/GadgetCommon.h"

namespace voltikon::game {

// An on/off light: shows `phase` as the whole (first) material of its single-material model and in the light
// on its first child. It takes no input and keeps following `phase` after the level is finished.
class Light02Base : public Behaviour {
  public:
    bool phase = false;

  private:
    bool prevPhase = false;
    MaterialRef matOn;
    MaterialRef matOff;
    Light* myLight = nullptr;

  public:
    void awake() override;
    void update() override;

  protected:
    Light02Base(const char* onMaterial, const char* offMaterial)
        : onMaterialPath(onMaterial), offMaterialPath(offMaterial) {}

    template <class T> static void describeLight(ClassBuilder<T>& c) {
        using B = Light02Base;
        c.field("phase", static_cast<bool T::*>(&B::phase), voltikon::Traced)
            .field("prevPhase", static_cast<bool T::*>(&B::prevPhase));
        gadget::referenceField(c, "matOn", static_cast<MaterialRef T::*>(&B::matOn));
        gadget::referenceField(c, "matOff", static_cast<MaterialRef T::*>(&B::matOff));
        gadget::referenceField(c, "myLight", static_cast<Light * T::*>(&B::myLight));
    }

  private:
    const char* onMaterialPath;
    const char* offMaterialPath;
};

} // namespace voltikon::game
