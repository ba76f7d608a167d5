#pragma once
// The lamp shared by Led0302Controller and Led03022Controller, which differ only in their two materials.
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

struct Lamp03Variant {
    const char* onMaterial;
    const char* offMaterial;
};

// A lamp driven by `phase`: shown in the second material of its renderer and in the light on its first child.
// Unlike the chapter-one lamps it darkens its light at initialisation and rereads the renderer's material
// list at every change. It keeps following `phase` after the level is finished.
class Lamp03Controller : public Behaviour {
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
    explicit Lamp03Controller(const Lamp03Variant& v) : variant(v) {}

    template <class T> static void describeLamp(ClassBuilder<T>& c) {
        using L = Lamp03Controller;
        c.field("phase", static_cast<bool T::*>(&L::phase), voltikon::Traced)
            .field("prevPhase", static_cast<bool T::*>(&L::prevPhase));
        gadget::referenceField(c, "matOn", static_cast<MaterialRef T::*>(&L::matOn));
        gadget::referenceField(c, "matOff", static_cast<MaterialRef T::*>(&L::matOff));
        gadget::referenceField(c, "myLight", static_cast<Light * T::*>(&L::myLight));
    }

  private:
    const Lamp03Variant& variant;
};

} // namespace voltikon::game
