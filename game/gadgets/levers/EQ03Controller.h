#pragma once
// The equaliser fader of chapter three: EQ0301Controller and EQ0302Controller, which differ only in the axis
// and the length of their travel.
#include "game/gadgets/Gadget03Common.h"

namespace voltikon::game {

struct EQ03Variant {
    const char* name;
    Vec3 centre; // the fader's local position at 0.5 ...
    Vec3 travel; // ... plus this times (position - 0.5)
};

// Fader dragged up and down by a finger, or slid by itself to a target a level script writes into `phase`.
// Positions run from 0 (bottom) to 1 (top). Its sliding sound (the audio source's clip) plays while it moves
// and fades out when it stops.
class EQ03Controller : public Behaviour {
  public:
    explicit EQ03Controller(const EQ03Variant& v) : variant(v) {}

    bool instantChange = false;
    float phase = 0.5f;
    float realPhase = 0.5f;

  private:
    float lastPhase = 0.5f;

  public:
    float speed = 0.8f;
    bool canttouchthis = false;
    bool inuse = false;

  private:
    InputController* inputController = nullptr;
    AudioSource* audioSource = nullptr;
    LevelFinished* finished = nullptr;
    float sfxVolume = 0.0f;
    float swipeSensitivity = 0.0f;
    float prevPhase = 0.5f;
    bool inMove = false;
    float tmpPhase = 0.5f;

  public:
    // Share of the effect volume at which the sliding sound plays.
    static constexpr float kVolumeFactor = 0.1f;
    // A resting fader's sound loses half its volume every 1/60 s, whatever the frame rate.
    static constexpr float kFadeHalfLife = 1.0f / 60.0f;
    static constexpr float kSilent = 0.01f;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<EQ03Controller>& c, const EQ03Variant& v);

  private:
    void place(float p);
    void fadeSound();

    const EQ03Variant& variant;
};

} // namespace voltikon::game
