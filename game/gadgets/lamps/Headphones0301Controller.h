#pragma once
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

// Headphones with a lamp: pulsing red while `phase` is false; green once switched on, after a half-second
// flicker the first time only. No end-of-level gate.
class Headphones0301Controller : public Behaviour {
  public:
    bool phase = false;

  private:
    GameObject* led = nullptr;  // first child, with the light
    GameObject* led2 = nullptr; // second child, shown while on
    float blinkPhase = 0.0f;
    float blinkStart = 0.0f; // game time of the first switching on; 0 until then
    static constexpr float blinkDelay = 0.5f;

  public:
    void start() override;
    void update() override;

    static void describe(ClassBuilder<Headphones0301Controller>& c);
};

} // namespace voltikon::game
