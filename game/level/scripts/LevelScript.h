#pragma once
// The frame every level script follows: at start-up the camera limits, the effect source, the completion
// flag, the level's gadgets and the camera fitting; every frame the win-screen hand-over, the timer, the
// level's own rule and, once the machine is on, the main lamp and the completion flag.
#include "game/gadgets/GadgetCommon.h"
#include "game/gadgets/lamps/Lamp.h"
#include "game/level/LevelFinished.h"
#include "game/level/UIScripts.h"
#include "game/level/scripts/GadgetTable.h"
#include "voltikon/platform/Engine.h"

#include <string>
#include <string_view>

namespace voltikon::game {

class LevelScript : public Behaviour {
  public:
    void start() override;
    void update() override;

    // Registers a level's inspection fields: the frame's, its gadget table's, then its own (`describe`).
    template <class T> static void describeLevel(ClassBuilder<T>& c) {
        describeFrame(c);
        T::describeGadgets(c);
        T::describe(c);
    }
    // A level's own fields, for a level that has none.
    template <class T> static void describe(ClassBuilder<T>&) {}

  protected:
    // The level's camera orbit limits in degrees and its pull-back distance for narrow screens.
    LevelScript(float camRotXMax, float camRotYMax, float correctCameraFactor)
        : camRotXMax_(camRotXMax), camRotYMax_(camRotYMax), correctCameraFactor_(correctCameraFactor) {}

    // Finds the level's gadgets: the look-up its gadget table defines (VOLTIKON_LEVEL_GADGETS).
    virtual void findGadgets() = 0;
    // The gadget state the level starts from (lamps lit, a meter's start value, a lever locked).
    virtual void setUpGadgets() {}
    // The part of a rule that must run before the finished check, for the few levels that have one.
    virtual void beforeFrame() {}
    // Applies the puzzle rule for this frame; true when the machine is on.
    virtual bool applyRule() = 0;
    // The lamp lit when the machine is on; levels whose indicators are lit by the rule itself have none.
    virtual Lamp* mainLamp() const { return nullptr; }

    float now() const { return engine().time(); }
    float frameTime() const { return engine().deltaTime(); }
    // Plays a sound once on the shared effect source at the source's own volume.
    void playJingle(std::string_view path);

    // Registers the frame's references for inspection.
    template <class T> static void describeFrame(ClassBuilder<T>& c) {
        gadget::referenceField(c, "audioControl", static_cast<AudioSource * T::*>(&T::audioControl));
        gadget::referenceField(c, "finished", static_cast<LevelFinished * T::*>(&T::finished));
        gadget::referenceField(c, "UI", static_cast<UIScripts * T::*>(&T::UI));
    }

    AudioSource* audioControl = nullptr;
    LevelFinished* finished = nullptr;
    UIScripts* UI = nullptr;

  private:
    float camRotXMax_;
    float camRotYMax_;
    float correctCameraFactor_;
};

} // namespace voltikon::game

// In the level's .cpp file: registers the level under its class name and defines its gadget table's look-up.
#define VOLTIKON_LEVEL_SCRIPT(Level, LIST)                                                                   \
    VOLTIKON_CLASS(Level) {                                                                                  \
        ::voltikon::game::LevelScript::describeLevel(c);                                                     \
    }                                                                                                        \
    VOLTIKON_LEVEL_GADGET_TABLE(Level, LIST)
