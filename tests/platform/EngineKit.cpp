/*
 * Supplies the behaviours that engine tests put into scenes, and the event list through which they
 * report. Awake, start and update calls append "call:path" entries to one list shared by the whole
 * process, and tests compare it to check which calls ran and in what order. Other behaviours keep
 * their findings in their own fields. The registrations at the end tie the names used in content
 * files and scripts to members, so a renamed member needs its string left alone or the content
 * changed with it.
 */
#include "EngineKit.h"

namespace voltikon::enginetest {

// The list is created on first use and outlives every engine, so entries from an earlier test
// remain until a Log clears them.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// Returns copies in call order. The match is on plain text, so "update:B" also picks up
// "update:B/B1"; callers count on this to gather an object and its children.
std::vector<std::string> eventsWith(const std::string& prefix) {
    std::vector<std::string> r;
    for (auto& e : events())
        if (e.rfind(prefix, 0) == 0) r.push_back(e);
    return r;
}

void TLog::awake() {
    events().push_back("awake:" + gameObject().path());
    if (!probe.empty()) {
        GameObject* o = engine().find(probe);
        events().push_back("probe:" + gameObject().path() + ":" +
                           (o ? std::to_string(o->serial()) : "missing"));
    }
}

void TLog::start() {
    events().push_back("start:" + gameObject().path());
}

// The frame numbers default to -1, which no frame count equals, so each action is off unless set.
// The call is logged before any action, so a behaviour that removes itself still shows up in that
// frame.
void TLog::update() {
    ++updates;
    events().push_back("update:" + gameObject().path());
    const int f = static_cast<int>(engine().frameCount());
    if (f == destroyAtFrame) engine().destroy(engine().require(target));
    if (f == loadAtFrame) {
        engine().loadScene(scene);
        // Logs the scene name straight after the call, which shows whether the switch happened
        // inside loadScene or was put off.
        events().push_back("scene-after-load-call:" + engine().activeSceneName());
    }
    if (f == removeAtFrame) removeSelf();
}

TSingleton* TSingleton::instance = nullptr;

void TSingleton::awake() {
    events().push_back("awake:" + gameObject().path());
    if (instance && !instance->destroyed()) {
        engine().destroy(gameObject());
        // Without this return the duplicate would go on to register itself as the instance.
        return;
    }
    instance = this;
    gameObject().dontDestroyOnLoad();
}

// Adds one entry per touch per frame, so a finger held for three frames gives three entries.
void TTouchLog::update() {
    for (const Touch& t : engine().touches())
        seen.push_back({engine().frameCount(), t.fingerId, t.phase, t.position});
    if (engine().backKeyDown()) backFrames.push_back(engine().frameCount());
}

void TWalker::start() {
    phase = engine().random().range(0.0f, 1.0f);
}

void TWalker::update() {
    // Order-sensitive on purpose: each walker draws in its own frame call, so the trace depends on the call
    // order.
    ++draws;
    // The float arguments pick a draw within 0.1 of zero and the integer ones pick 0, 1 or 2. A
    // phase of 0.5 therefore ends between 0.4 and 2.6.
    phase += engine().random().range(-0.1f, 0.1f) + static_cast<float>(engine().random().range(0, 3));
    for (const Touch& t : engine().touches()) {
        // Only the first frame of a touch counts, so holding a finger on a walker is one hit.
        if (t.phase != TouchPhase::Began) continue;
        Camera* cam = engine().mainCamera();
        if (!cam) continue;
        // Every walker casts the ray itself and counts only a hit on its own object, so one tap
        // raises one walker's count.
        if (auto hit = engine().raycast(cam->screenPointToRay(t.position));
            hit && hit->object == &gameObject())
            ++hits;
    }
}

} // namespace voltikon::enginetest

using namespace voltikon::enginetest;

VOLTIKON_CLASS(TLog) {
    c.field("probe", &TLog::probe).field("target", &TLog::target).field("scene", &TLog::scene);
    c.field("removeAtFrame", &TLog::removeAtFrame).field("destroyAtFrame", &TLog::destroyAtFrame);
    c.field("loadAtFrame", &TLog::loadAtFrame).field("updates", &TLog::updates);
}
VOLTIKON_CLASS(TSingleton) {
    c.field("updates", &TSingleton::updates);
}
VOLTIKON_CLASS(TWidgetTarget) {
    c.field("clicks", &TWidgetTarget::clicks).field("changes", &TWidgetTarget::changes);
    c.field("lastValue", &TWidgetTarget::lastValue).field("lastArg", &TWidgetTarget::lastArg);
    c.op("Clicked", &TWidgetTarget::Clicked).op("ClickedWith", &TWidgetTarget::ClickedWith);
    c.op("Changed", &TWidgetTarget::Changed);
}
// There is nothing to set from content, but the registration still makes the class known by name.
VOLTIKON_CLASS(TTouchLog) {}
VOLTIKON_CLASS(TWalker) {
    // Only these two fields enter the trace. The determinism test relies on draws staying
    // unmarked.
    c.field("phase", &TWalker::phase, voltikon::Traced).field("hits", &TWalker::hits, voltikon::Traced);
    c.field("draws", &TWalker::draws);
}
