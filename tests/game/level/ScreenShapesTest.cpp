// Every screen of the game on the phone and tablet shapes players have, from 9:16 to 9:20 and a 3:4 tablet:
// each shown control and text lies inside the screen's safe area, images inside the screen and clear of its
// sides, no two controls overlap, and no text runs into a control it does not belong to. Levels are checked
// in play (with the hint button out) and on the win screen, before and after its cutscene starts.
#include "game/level/LevelFinished.h"
#include "game/state/BootHarness.h"
#include "voltikon/platform/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

struct Shape {
    int width, height;
    int cutOut; // pixels the safe area leaves out at the top
};

const Shape kShapes[] = {{1080, 1920, 0},  {1080, 2160, 0}, {1080, 2340, 0}, {1080, 2400, 0},
                         {720, 1600, 0},   {540, 1200, 0},  {1440, 3200, 0}, {1536, 2048, 0},
                         {1080, 2400, 60}, {1440, 3200, 80}};

std::vector<std::string> screens() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VOLTIKON_CONTENT_DIR) / "scenes")) {
        const std::string name = entry.path().stem().string();
        // The galleries and test scenes are not part of the game a player sees.
        if (entry.path().extension() == ".json" && name.rfind("Test", 0) != 0 &&
            name.rfind("Gallery", 0) != 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool overlap(const Rect& a, const Rect& b) {
    constexpr float slack = 0.5f; // touching edges are not an overlap
    return a.min.x < b.max.x - slack && b.min.x < a.max.x - slack && a.min.y < b.max.y - slack &&
           b.min.y < a.max.y - slack;
}

bool inside(const Rect& r, const Rect& area) {
    constexpr float slack = 0.5f;
    return r.min.x >= area.min.x - slack && r.min.y >= area.min.y - slack && r.max.x <= area.max.x + slack &&
           r.max.y <= area.max.y + slack;
}

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* o = b.parent(); o; o = o->parent())
        if (o == &a) return true;
    return false;
}

struct Placed {
    const GameObject* object;
    Rect rect;
};

// What is on screen: every shown widget with something to see, the controls and the texts' inked extents.
struct OnScreen {
    std::vector<Placed> controls, texts, images;
};

// The closing screens' credits scroll through the screen by design.
bool scrollsThrough(const GameObject& o) {
    const std::string p = o.path();
    return p == "TheEnd/Canvas/scrollUnits/scroll" || p == "TheEnd02/Canvas/scrollUnits/scroll" ||
           p == "TheEnd03/Canvas/scrollUnits/scroll";
}

// The selector's other pages wait beside the screen until a swipe slides them in.
bool waitsBesideTheScreen(const GameObject& o, const Rect& r, const Screen& s) {
    return o.path().rfind("LevelSelector/Canvas/pageUnits/pages/", 0) == 0 &&
           (r.center().x < 0.0f || r.center().x > float(s.width));
}

void collect(const GameObject& o, float alpha, OnScreen& out) {
    if (!o.activeInHierarchy() || scrollsThrough(o)) return;
    if (auto* g = o.getComponent<CanvasGroup>()) alpha *= g->alpha;
    if (alpha > 0.01f && o.getComponent<RectTransform>()) {
        float unit = 1.0f;
        const Rect r = widgetScreenRect(o, &unit);
        if (waitsBesideTheScreen(o, r, o.engine().screen())) return;
        const bool control = (o.getComponent<Button>() && o.getComponent<Button>()->interactable) ||
                             (o.getComponent<Slider>() && o.getComponent<Slider>()->interactable);
        if (control) out.controls.push_back({&o, r});
        if (auto* t = o.getComponent<Text>(); t && !t->text.empty() && t->alpha() * alpha > 0.01f) {
            // A line as wide as its letters (it wraps at the rectangle), one line high, placed as drawn.
            const float w = std::min(t->preferredWidth() * unit, r.size().x);
            const float h = std::min(t->fontSize * 1.164f * unit, r.size().y);
            const float x0 = t->align == TextAlign::Left    ? r.min.x
                             : t->align == TextAlign::Right ? r.max.x - w
                                                            : r.center().x - w * 0.5f;
            out.texts.push_back({&o, Rect{{x0, r.center().y - h * 0.5f}, {x0 + w, r.center().y + h * 0.5f}}});
        }
        const bool stretched =
            o.getComponent<RectTransform>()->anchorMin != o.getComponent<RectTransform>()->anchorMax;
        if (auto* i = o.getComponent<Image>(); i && i->alpha() * alpha > 0.01f && !stretched)
            out.images.push_back({&o, r});
    }
    for (const GameObject* c : o.children())
        collect(*c, alpha, out);
}

void checkLayout(Engine& engine, const std::string& where) {
    SCOPED_TRACE(where);
    const Screen& screen = engine.screen();
    const Rect whole{{0.0f, 0.0f}, {float(screen.width), float(screen.height)}};
    OnScreen on;
    for (const Canvas* c : engine.canvases())
        collect(c->gameObject(), 1.0f, on);
    for (const Placed& p : on.controls)
        EXPECT_TRUE(inside(p.rect, screen.safeArea)) << p.object->path() << " outside the safe area";
    for (const Placed& p : on.texts)
        EXPECT_TRUE(inside(p.rect, screen.safeArea)) << p.object->path() << " outside the safe area";
    // Pictures keep a margin from the screen's sides: a bar across the top, such as the HUD's with its
    // rounded ends, must not run into them.
    const float margin = 0.005f * float(std::min(screen.width, screen.height));
    const Rect inset{{whole.min.x + margin, whole.min.y}, {whole.max.x - margin, whole.max.y}};
    for (const Placed& p : on.images)
        EXPECT_TRUE(inside(p.rect, inset)) << p.object->path() << " off the screen or against its sides";
    for (std::size_t i = 0; i < on.controls.size(); ++i)
        for (std::size_t j = i + 1; j < on.controls.size(); ++j)
            EXPECT_FALSE(overlap(on.controls[i].rect, on.controls[j].rect))
                << on.controls[i].object->path() << " overlaps " << on.controls[j].object->path();
    for (const Placed& t : on.texts)
        for (const Placed& c : on.controls)
            if (!isAncestor(*c.object, *t.object)) {
                EXPECT_FALSE(overlap(t.rect, c.rect))
                    << t.object->path() << " runs into " << c.object->path();
            }
}

struct Case {
    std::string scene;
    Shape shape;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.scene << " " << c.shape.width << "x" << c.shape.height << " cut-out " << c.shape.cutOut;
}

std::vector<Case> cases() {
    std::vector<Case> v;
    for (const std::string& s : screens())
        for (const Shape& sh : kShapes)
            v.push_back({s, sh});
    return v;
}

class ScreenShapes : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenShapes, WidgetsFitAndStayClear) {
    const Case& c = GetParam();
    TempDataDir dir;
    Boot boot(dir);
    Engine& engine = *boot.engine;
    engine.screen().setSize(c.shape.width, c.shape.height);
    engine.screen().safeArea.max.y -= float(c.shape.cutOut);
    boot.start();
    // A player with a best time on the first level, so the selector is reachable and shows a time.
    boot.state().setLevelRecord(0, 3.5f);
    int slot = -1;
    for (int i = 0; i < 60; ++i)
        if (boot.state().getLevelName(i) == c.scene) slot = i;
    boot.state().lastPlayed = slot >= 0 ? slot : 0;
    engine.loadScene(c.scene);
    boot.frames(3);
    if (slot < 0) {
        boot.frames(120); // the selector's page has slid in
        checkLayout(engine, "");
        return;
    }
    Driver driver(engine);
    // The hint button comes out once the one-star limit has passed.
    driver.set("UIScripts.UIScripts.timerStart", std::to_string(engine.time() - 1000.0f));
    boot.frames(2);
    checkLayout(engine, "in play");
    engine.requireComponent<LevelFinished>("LevelController").finished = true;
    boot.frames(60);
    checkLayout(engine, "result panel");
    boot.frames(240);
    checkLayout(engine, "cutscene");
}

// A finger is about 9 mm across: every control at least 44 CSS pixels each way on the smallest phone page
// players have, 412x915 CSS pixels, which the browser draws on a 966x2146 canvas.
constexpr int kPhoneWidth = 966, kPhoneHeight = 2146;
constexpr float kPixelsPerCssPixel = float(kPhoneWidth) / 412.0f;
constexpr float kMinTarget = 44.0f * kPixelsPerCssPixel;

// Every control takes a touch anywhere in a 44 CSS pixel square around its centre, and the touch reaches it
// rather than a neighbour: its own rectangle, grown where it is smaller than a fingertip.
void checkTargets(Engine& engine, const std::string& where) {
    SCOPED_TRACE(where);
    OnScreen on;
    for (const Canvas* c : engine.canvases())
        collect(c->gameObject(), 1.0f, on);
    EXPECT_GE(WidgetInput::touchTarget(engine), kMinTarget - 0.5f);
    for (const Placed& p : on.controls) {
        const Component* control = p.object->getComponent<Button>();
        if (!control) control = p.object->getComponent<Slider>();
        const Vec2 c = p.rect.center();
        // The square's corners and edges, a hair inside, and its centre.
        const float h = kMinTarget * 0.5f - 1.0f;
        for (const Vec2 d : {Vec2{0, 0}, Vec2{-h, -h}, Vec2{h, -h}, Vec2{-h, h}, Vec2{h, h}, Vec2{0, h},
                             Vec2{0, -h}, Vec2{h, 0}, Vec2{-h, 0}}) {
            const Component* got = WidgetInput::controlAt(engine, c + d);
            EXPECT_EQ(got, control) << p.object->path() << " (" << p.rect.size().x / kPixelsPerCssPixel
                                    << " x " << p.rect.size().y / kPixelsPerCssPixel
                                    << " CSS px) does not take a touch " << d.x / kPixelsPerCssPixel << ", "
                                    << d.y / kPixelsPerCssPixel << " CSS px from its centre; "
                                    << (got ? got->gameObject().path() : std::string("nothing")) << " does";
        }
    }
}

class TouchTargets : public ::testing::TestWithParam<std::string> {};

TEST_P(TouchTargets, EveryControlTakesAFingertip) {
    TempDataDir dir;
    Boot boot(dir);
    Engine& engine = *boot.engine;
    engine.screen().setSize(kPhoneWidth, kPhoneHeight);
    boot.start();
    boot.state().setLevelRecord(0, 3.5f);
    int slot = -1;
    for (int i = 0; i < 60; ++i)
        if (boot.state().getLevelName(i) == GetParam()) slot = i;
    boot.state().lastPlayed = slot >= 0 ? slot : 0;
    engine.loadScene(GetParam());
    boot.frames(3);
    if (slot < 0) {
        boot.frames(120);
        checkTargets(engine, "");
        return;
    }
    Driver driver(engine);
    driver.set("UIScripts.UIScripts.timerStart", std::to_string(engine.time() - 1000.0f));
    boot.frames(60); // the hint button has grown in
    checkTargets(engine, "in play");
    engine.requireComponent<LevelFinished>("LevelController").finished = true;
    boot.frames(300);
    checkTargets(engine, "win screen");
}

INSTANTIATE_TEST_SUITE_P(Game, TouchTargets, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Game, ScreenShapes, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             return c.scene + "_" + std::to_string(c.shape.width) + "x" +
                                    std::to_string(c.shape.height) +
                                    (c.shape.cutOut ? "_cut" + std::to_string(c.shape.cutOut) : "");
                         });

} // namespace
} // namespace voltikon::game
