// What the window shows: every scene draws something, lamps light up where they stand, the win screen comes
// up, widgets react, hidden things vanish, and a steady frame allocates nothing. Pictures of every frame
// checked here are left in the build folder (desktop-shots/).
#include "DesktopKit.h"
#include "device/Png.h"
#include "render/TurnPolicy.h"
#include "voltikon/platform/Scenario.h"
#include <SDL2/SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace voltikon;
using namespace voltikon::dkit;

namespace {

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!window(&why)) GTEST_SKIP() << "no OpenGL ES 3 context: " << why;
    }
};

Vec2 onScreen(Engine& e, const GameObject& o) {
    Camera* cam = e.mainCamera();
    return cam ? Vec2(cam->worldToScreenPoint(o.worldPosition())) : Vec2(-1.0f);
}

void visit(GameObject& o, const std::function<void(GameObject&)>& f) {
    f(o);
    for (GameObject* c : o.children())
        visit(*c, f);
}

bool hasCameraOrCanvas(Engine& e) {
    bool any = e.mainCamera() != nullptr;
    for (GameObject* r : e.rootObjects())
        visit(*r, [&](GameObject& o) { any = any || o.getComponent<Canvas>(); });
    return any;
}

// Lamps of the game: behaviours named Led... or Light02... with a boolean phase.
std::vector<std::pair<GameObject*, std::string>> lamps(Engine& e) {
    std::vector<std::pair<GameObject*, std::string>> out;
    for (GameObject* r : e.rootObjects())
        visit(*r, [&](GameObject& o) {
            for (auto& c : o.components()) {
                const ComponentInfo& info = c->info();
                const FieldInfo* phase = info.field("phase");
                const bool lamp = info.name.rfind("Led", 0) == 0 || info.name.rfind("Light02", 0) == 0;
                if (lamp && phase && phase->kind == FieldKind::Bool) out.emplace_back(&o, info.name);
            }
        });
    return out;
}

} // namespace

TEST_F(Render, TheDemoPanelShowsLitLampsHiddenThingsAndWidgetStates) {
    Booted b = boot("Demo", fixtureContent());
    Engine& e = b.engine();
    Driver d(e);
    d.frames(2);
    Frame base = draw(e, "demo");
    ASSERT_EQ(base.width, 540);
    EXPECT_GT(colourCount(base), 300);

    // A lit lamp (emission and its light) stands out from an unlit one of the same kind.
    GameObject& unlit = e.require("Led01_1");
    GameObject& lit = e.require("Led01_2");
    auto brightness = [&](const Frame& f, Vec2 p) {
        const std::uint8_t* px = f.at(int(p.x), int(p.y));
        return int(px[0]) + px[1] + px[2];
    };
    EXPECT_GT(brightness(base, onScreen(e, lit)), brightness(base, onScreen(e, unlit)) + 250);

    // Lighting a lamp the way a lamp script does (material and light) changes what shows at its place.
    unlit.getComponent<MeshRenderer>()->sharedMaterials()[1]->setColor("_EmissionColor",
                                                                       Vec4(1, 0.3f, 0.2f, 1));
    unlit.requireChild("Light").requireComponent<Light>().setEnabled(true);
    d.frames(1);
    Frame lamp = draw(e, "demo-lamp-lit");
    EXPECT_GT(regionDifference(base, lamp, onScreen(e, unlit), 8), 40.0);

    // A hidden object is not drawn.
    lit.setActive(false);
    d.frames(1);
    Frame hidden = draw(e, "demo-lamp-hidden");
    EXPECT_GT(regionDifference(lamp, hidden, onScreen(e, lit), 8), 40.0);

    // A button shows its pressed sprite while a finger holds it, and its own again afterwards.
    Vec2 back = widgetScreenRect(e.require("inGameGUI/Canvas/BackButton")).center();
    e.inputFeed().fingerDown(0, back);
    d.frames(1);
    Frame pressed = draw(e, "demo-button-pressed");
    EXPECT_GT(regionDifference(hidden, pressed, back, 20), 8.0);
    e.inputFeed().fingerUp(0);
    // Half a second on, the press's ripple has faded too.
    d.frames(30);
    Frame released = draw(e);
    EXPECT_LT(regionDifference(hidden, released, back, 20), 1.0);

    // A canvas group's alpha fades everything under it; the widget's own alpha does too.
    Vec2 slider = widgetScreenRect(e.require("inGameGUI/Canvas/Fade/Slider")).center();
    e.require("inGameGUI/Canvas/Fade").requireComponent<CanvasGroup>().alpha = 0.0f;
    Frame faded = draw(e, "demo-group-faded");
    EXPECT_GT(regionDifference(released, faded, slider, 10), 20.0);
    Vec2 seconds = widgetScreenRect(e.require("inGameGUI/Canvas/Seconds")).center();
    e.require("inGameGUI/Canvas/Seconds").requireComponent<Text>().setAlpha(0.0f);
    Frame noTimer = draw(e);
    EXPECT_GT(regionDifference(faded, noTimer, seconds, 30), 10.0);
    e.require("inGameGUI/Canvas/Seconds").requireComponent<Text>().text = "";
    EXPECT_LT(regionDifference(noTimer, draw(e), seconds, 30), 0.5);
}

TEST_F(Render, ASteadyFrameAllocatesNothing) {
    const bool level =
        std::filesystem::exists(std::filesystem::path(VOLTIKON_CONTENT_DIR) / "scenes/Level0103.json");
    Booted b = level ? boot("Level0103") : boot("Demo", fixtureContent());
    Engine& e = b.engine();
    Driver d(e);
    auto* w = window();
    // Warm-up builds the meshes, textures and glyphs; then the frames change (a running timer) but need
    // nothing new.
    for (int i = 0; i < 10; ++i) {
        d.frames(1);
        draw(e);
    }
    long total = 0;
    for (int i = 0; i < 30; ++i) {
        d.frames(1);
        startCountingAllocations();
        w->renderer().render(e, 540, 960, w->fingers().markers());
        total += stopCountingAllocations();
    }
    EXPECT_EQ(total, 0) << "allocations in 30 frames";
}

TEST_F(Render, EveryScenePaintsAPicture) {
    const auto names = Resources(VOLTIKON_CONTENT_DIR).sceneNames();
    int checked = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Booted b = boot(name);
        Engine& e = b.engine();
        if (!hasCameraOrCanvas(e)) {
            std::printf("scene %s has neither a camera nor a canvas: nothing to draw, not checked\n",
                        name.c_str());
            continue;
        }
        Driver(e).wait(0.5f);
        Frame f = draw(e, "scene-" + name);
        EXPECT_GT(colourCount(f), 24) << "a blank or nearly blank picture";
        ++checked;
    }
    std::printf("%d of %zu scenes drawn and checked\n", checked, names.size());
}

TEST_F(Render, ALampLitByAScriptChangesThePixelsWhereItIs) {
    int levels = 0, lit = 0;
    for (const std::string& name : Resources(VOLTIKON_CONTENT_DIR).sceneNames()) {
        if (name.rfind("Level", 0) != 0) continue;
        ++levels;
        SCOPED_TRACE(name);
        Booted b = boot(name);
        Engine& e = b.engine();
        Driver d(e);
        d.wait(0.3f);
        for (auto& [obj, cls] : lamps(e)) {
            std::string field = obj->path() + "." + cls + ".phase";
            // Lamps that their level drives by itself (a running light) are left alone: only a lamp that has
            // been dark for a while is known to look dark.
            bool driven = false;
            for (int i = 0; i < 12 && !driven; ++i) {
                driven = std::get<bool>(d.read(field));
                d.frames(1);
            }
            if (driven) continue;
            Frame before = draw(e);
            d.set(field, "true");
            d.frames(3);
            // A level may put its lamps back at once; only those that stay lit count.
            if (!std::get<bool>(d.read(field))) continue;
            Frame after = draw(e, "lamp-" + name + "-" + obj->name());
            double change = regionDifference(before, after, onScreen(e, *obj), 6);
            EXPECT_GT(change, 12.0) << obj->path() << " at " << onScreen(e, *obj).x << ","
                                    << onScreen(e, *obj).y;
            if (change <= 12.0)
                device::writePngBottomUp(
                    (shotsDir() / ("lamp-" + name + "-" + obj->name() + "-before.png")).string(),
                    before.width, before.height, before.rgba);
            ++lit;
            d.set(field, "false");
            d.frames(3);
        }
    }
    if (levels == 0) GTEST_SKIP() << "no level scenes yet";
    EXPECT_GT(lit, 0) << "no lamp stayed lit in any level";
    std::printf("%d lamps lit in %d levels\n", lit, levels);
}

// Lit and unlit lamps tell apart by brightness, not by colour alone: in every level the lamp's lens is at
// least three times as bright lit as unlit (relative luminance, +0.05 for flare, as contrast ratios are
// measured), also as a player without red or without green cones sees it (the Machado, Oliveira and Fernandes
// matrices of full protanopia and deuteranopia, applied in linear light).
namespace {
struct LinearRgb {
    double r = 0, g = 0, b = 0;
};
double linear(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The lens of a lamp around a pixel: of the square around it, the quarter of the pixels that are brightest
// in the lit picture (a ring lamp has a dark centre, a round one a rim). Means in linear light over the same
// pixels of both pictures.
std::pair<LinearRgb, LinearRgb> lensMeans(const Frame& lit, const Frame& unlit, Vec2 centre, int radius) {
    std::vector<std::pair<double, std::size_t>> pixels;
    for (int y = int(centre.y) - radius; y <= int(centre.y) + radius; ++y)
        for (int x = int(centre.x) - radius; x <= int(centre.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= lit.width || y >= lit.height) continue;
            const std::uint8_t* p = lit.at(x, y);
            const double l = 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
            pixels.emplace_back(l, (std::size_t(y) * lit.width + x) * 4);
        }
    std::sort(pixels.begin(), pixels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    pixels.resize(std::max<std::size_t>(1, pixels.size() / 4));
    LinearRgb a, b;
    for (const auto& [l, at] : pixels) {
        a.r += linear(lit.rgba[at]), a.g += linear(lit.rgba[at + 1]), a.b += linear(lit.rgba[at + 2]);
        b.r += linear(unlit.rgba[at]), b.g += linear(unlit.rgba[at + 1]), b.b += linear(unlit.rgba[at + 2]);
    }
    const double n = double(pixels.size());
    return {{a.r / n, a.g / n, a.b / n}, {b.r / n, b.g / n, b.b / n}};
}
// How far the lamp's lens (its parts of material entry 1, which shows the state) reaches on screen from the
// lamp's centre. A big ring lamp's hole is wider than a fixed square, which then measured its dark centre.
int lensRadius(Engine& e, const GameObject& o) {
    float half = 0.0f;
    if (const auto* mr = o.getComponent<MeshRenderer>())
        for (const MeshPart& p : mr->parts) {
            if (p.material != 1) continue;
            // A torus's size is its centre line's diameter and its tube's.
            const float r = p.primitive == Primitive::Torus ? 0.5f * (p.size.x + p.size.y)
                                                            : 0.5f * std::max(p.size.x, p.size.z);
            half = std::max(half, std::hypot(p.position.x, p.position.z) + r);
        }
    const Vec3 side = Vec3(o.worldMatrix() * Vec4(half, 0.0f, 0.0f, 1.0f));
    const Vec2 a = onScreen(e, o), b = Vec2(e.mainCamera()->worldToScreenPoint(side));
    return std::clamp(int(glm::length(b - a)), 3, 60);
}
using Matrix = std::array<double, 9>;
const Matrix kNormal = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const Matrix kProtanopia = {0.152286, 1.052583,  -0.204868, 0.114503, 0.786281,
                            0.099216, -0.003882, -0.048116, 1.051998};
const Matrix kDeuteranopia = {0.367322, 0.860646,  -0.227968, 0.280085, 0.672501,
                              0.047413, -0.011820, 0.042940,  0.968881};
double luminance(const LinearRgb& c, const Matrix& m) {
    auto ch = [&](int row) {
        return std::clamp(m[row * 3] * c.r + m[row * 3 + 1] * c.g + m[row * 3 + 2] * c.b, 0.0, 1.0);
    };
    return 0.2126 * ch(0) + 0.7152 * ch(1) + 0.0722 * ch(2);
}
} // namespace

TEST_F(Render, LitLampsOutshineUnlitOnesAlsoWithoutRedOrGreen) {
    struct Vision {
        const char* name;
        const Matrix* m;
        double least;
    } visions[] = {
        {"normal", &kNormal, 3.0}, {"protanopia", &kProtanopia, 3.0}, {"deuteranopia", &kDeuteranopia, 3.0}};
    // The phone and tablet shapes, scaled into the test's 540x960 window: 9:16, 18:9 (1080x2160), 19.5:9
    // (1080x2340), 20:9 (1080x2400, 720x1600, 1440x3200) and 3:4 (1536x2048).
    const std::pair<int, int> shapes[] = {{540, 960}, {480, 960}, {443, 960}, {432, 960}, {540, 720}};
    int measured = 0;
    double weakest = 1e9;
    for (const auto& [w, h] : shapes)
        for (const std::string& name : Resources(VOLTIKON_CONTENT_DIR).sceneNames()) {
            if (name.rfind("Level", 0) != 0) continue;
            SCOPED_TRACE(name + " " + std::to_string(w) + "x" + std::to_string(h));
            Booted b = boot(name);
            Engine& e = b.engine();
            e.screen().setSize(w, h);
            Driver d(e);
            d.wait(0.3f);
            for (auto& [obj, cls] : lamps(e)) {
                const std::string field = obj->path() + "." + cls + ".phase";
                bool driven = false; // lamps the level runs by itself are left alone
                for (int i = 0; i < 12 && !driven; ++i) {
                    driven = std::get<bool>(d.read(field));
                    d.frames(1);
                }
                if (driven) continue;
                const Frame off = draw(e);
                d.set(field, "true");
                d.frames(3);
                if (!std::get<bool>(d.read(field))) continue;
                const Frame on = draw(e);
                const Vec2 at = onScreen(e, *obj);
                const auto [lit, unlit] = lensMeans(on, off, at, lensRadius(e, *obj));
                for (const Vision& v : visions) {
                    const double ratio = (luminance(lit, *v.m) + 0.05) / (luminance(unlit, *v.m) + 0.05);
                    weakest = std::min(weakest, ratio);
                    EXPECT_GE(ratio, v.least) << obj->path() << " " << v.name;
                }
                ++measured;
                d.set(field, "false");
                d.frames(3);
            }
        }
    if (measured == 0) GTEST_SKIP() << "no lamp to measure";
    std::printf("%d lamp pictures measured on %zu shapes; weakest lit-to-unlit ratio %.2f\n", measured,
                std::size(shapes), weakest);
}

TEST_F(Render, TheWinScreenOfTheFirstLevelDiffersFromItsPlayScreen) {
    if (!Resources(VOLTIKON_CONTENT_DIR).sceneExists("Level0101")) GTEST_SKIP() << "no scene Level0101 yet";
    Booted b = boot("Level0101");
    Engine& e = b.engine();
    Driver d(e);
    ScenarioResult r = runScenario(d,
                                   "set GameSaveLoadController.GameSaveLoadController.lastPlayed = 0\n"
                                   "scene Level0101\n"
                                   "wait 0.5\n",
                                   "play");
    ASSERT_TRUE(r.ok) << r.failures[0];
    Frame play = draw(e, "Level0101-play");
    r = runScenario(d,
                    "tap Button01_1\nwaituntil LevelController.LevelFinished.finished == true 1\n"
                    "waituntil inGameGUI/Canvas3/NextButton shown == true 5\nwait 1\n",
                    "win");
    ASSERT_TRUE(r.ok) << r.failures[0];
    Frame win = draw(e, "Level0101-win");
    EXPECT_GT(changedShare(play, win), 0.05);
}

// The program itself, as a player or CI starts it.
TEST_F(Render, TheProgramRunsAScriptAndWritesTheLastFrame) {
    const std::filesystem::path dir = shotsDir() / "program";
    std::filesystem::create_directories(dir);
    const std::string content = fixtureContent().string();
    struct Case {
        const char* what;
        const char* script;
        const char* extra;
        int status;
        bool png;
    };
    const Case cases[] = {
        {"script and screenshot", "wait 0.2\nexpect scene == Demo\n", "--screenshot", 0, true},
        {"a failed expectation", "expect scene == Elsewhere\n", "--screenshot", 1, true},
        {"quit after the script", "frames 3\n", "--quit-after", 0, false},
        {"a bad script line", "hop 3\n", "--quit-after", 1, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto script = dir / ("case" + std::to_string(i) + ".vsc");
        const auto png = dir / ("case" + std::to_string(i) + ".png");
        ++i;
        std::filesystem::remove(png);
        std::ofstream(script) << "#! --content " << content << " --scene Demo --screen 270x480\n" << c.script;
        std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") +
                          VOLTIKON_DESKTOP_BINARY + "' --run '" + script.string() + "' --data-dir '" +
                          (dir / "data").string() + "' " + c.extra;
        if (std::string(c.extra) == "--screenshot") cmd += " '" + png.string() + "'";
        cmd += " > '" + (dir / "out.txt").string() + "' 2>&1";
        int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), c.status);
        EXPECT_EQ(std::filesystem::exists(png), c.png);
        if (c.png) {
            // The PNG header holds the window's size.
            std::ifstream in(png, std::ios::binary);
            unsigned char h[24] = {};
            in.read(reinterpret_cast<char*>(h), 24);
            EXPECT_EQ((h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19]), 270);
            EXPECT_EQ((h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23]), 480);
        }
    }
}

// What the window's events become: fingers, the back key, a paused clock, the end of the program.
TEST_F(Render, WindowEventsBecomeFingersKeysAndPauses) {
    Booted b = boot("Demo", fixtureContent());
    Engine& e = b.engine();
    desktop::SdlBackend& w = *window();
    w.setSink(nullptr);
    auto push = [](SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); };
    auto mouse = [&](Uint32 type, Uint8 button, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = button;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.x = x;
        ev.button.y = y;
        push(ev);
    };
    auto key = [&](SDL_Keycode k) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = k;
        push(ev);
    };
    auto step = [&] {
        EXPECT_TRUE(w.pollEvents(e));
        e.frame();
    };
    // The window is 540x960 with its origin at the top; the game's pixels start at the bottom.
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
    step();
    ASSERT_EQ(e.touches().size(), 1u);
    EXPECT_EQ(e.touches()[0].fingerId, 0);
    EXPECT_EQ(e.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(e.touches()[0].position, Vec2(100.5f, 759.5f));
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200);
    step();
    EXPECT_EQ(e.touches().at(0).phase, TouchPhase::Ended);

    // Ctrl keeps the finger down after the button; the right button lets it go.
    Frame unheld = draw(e);
    SDL_SetModState(KMOD_LCTRL);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 300);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300);
    step();
    SDL_SetModState(KMOD_NONE);
    step();
    EXPECT_TRUE(e.inputFeed().isDown(0));
    ASSERT_EQ(w.fingers().markers().size(), 1u);
    // The held finger shows as a marker where it is.
    Frame held = draw(e, "demo-held-finger");
    EXPECT_GT(regionDifference(unheld, held, w.fingers().markers()[0], 10), 20.0);
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    step();
    EXPECT_FALSE(e.inputFeed().isDown(0));

    // A touch screen's finger, in coordinates relative to the window.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.touchId = 1;
    touch.tfinger.fingerId = 7;
    touch.tfinger.x = 0.5f;
    touch.tfinger.y = 0.25f;
    push(touch);
    step();
    ASSERT_EQ(e.touches().size(), 1u);
    EXPECT_EQ(e.touches()[0].position, Vec2(270.0f, 720.0f));
    touch.type = SDL_FINGERUP;
    push(touch);
    step();
    step();
    EXPECT_TRUE(e.touches().empty());

    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        key(k);
        step();
        EXPECT_TRUE(e.backKeyDown()) << k;
        step();
        EXPECT_FALSE(e.backKeyDown());
    }

    SDL_Event win{};
    win.type = SDL_WINDOWEVENT;
    win.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(win);
    EXPECT_TRUE(w.pollEvents(e));
    EXPECT_TRUE(w.suspended());
    win.window.event = SDL_WINDOWEVENT_RESTORED;
    push(win);
    EXPECT_TRUE(w.pollEvents(e));
    EXPECT_FALSE(w.suspended());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(w.pollEvents(e));
}

// The window's first events (shown, exposed) come in after the first full frame was asked for: they must
// not have the second frame draw everything again, nor take any other event with them. Exposed later, the
// window is drawn whole again.
TEST_F(Render, TheWindowsFirstEventsDoNotRedrawTheSecondFrame) {
    Booted b = boot("Demo", fixtureContent());
    Engine& e = b.engine();
    desktop::SdlBackend& w = *window();
    w.setSink(nullptr);
    auto push = [](Uint32 type, Uint8 windowEvent) {
        SDL_Event ev{};
        ev.type = type;
        ev.window.event = windowEvent;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.x = 100;
            ev.button.y = 200;
        }
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    };
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN);
    push(SDL_MOUSEBUTTONDOWN, 0);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
    w.presentBackground(e);
    w.present(e);
    EXPECT_EQ(w.renderer().stats().redrawnShare, 1.0f);
    EXPECT_TRUE(w.pollEvents(e));
    e.frame();
    ASSERT_EQ(e.touches().size(), 1u) << "the click was lost";
    w.present(e);
    EXPECT_LT(w.renderer().stats().redrawnShare, 0.5f);

    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
    EXPECT_TRUE(w.pollEvents(e));
    e.frame();
    w.present(e);
    EXPECT_EQ(w.renderer().stats().redrawnShare, 1.0f) << "exposed later: drawn whole";
    push(SDL_MOUSEBUTTONUP, 0);
    EXPECT_TRUE(w.pollEvents(e));
}

// A touch the system takes away (cancelled by the platform, or lost with the window's focus or to the
// background) must not press what it was on: Options opens Settings only when a finger is lifted on it. The
// lift itself is the control case.
TEST_F(Render, ACancelledTouchOnAButtonDoesNothing) {
    if (!Resources(VOLTIKON_CONTENT_DIR).sceneExists("Menu")) GTEST_SKIP() << "no scene Menu yet";
    desktop::SdlBackend& w = *window();
    w.setSink(nullptr);
    enum class End { Lift, Cancel, FocusLost, Background };
    const std::pair<End, const char*> cases[] = {
        {End::Lift, "Settings"}, {End::Cancel, "Menu"}, {End::FocusLost, "Menu"}, {End::Background, "Menu"}};
    for (const auto& [end, scene] : cases) {
        SCOPED_TRACE(int(end));
        Booted b = boot("Menu");
        Engine& e = b.engine();
        Driver d(e);
        d.frames(30);
        const Vec2 at = d.screenPointOf("Canvas/Options");
        SDL_Event ev{};
        ev.type = SDL_FINGERDOWN;
        ev.tfinger.touchId = 3;
        ev.tfinger.fingerId = 11;
        ev.tfinger.x = at.x / float(w.drawableWidth());
        ev.tfinger.y = 1.0f - at.y / float(w.drawableHeight());
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        EXPECT_TRUE(w.pollEvents(e));
        d.frames(3);
        ASSERT_TRUE(e.inputFeed().isDown(0));
        switch (end) {
        case End::Lift:
            ev.type = SDL_FINGERUP;
            break;
        case End::Cancel:
            ev.type = desktop::touchCancelEventType();
            break;
        case End::FocusLost:
            ev = SDL_Event{};
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case End::Background:
            ev = SDL_Event{};
            ev.type = SDL_APP_WILLENTERBACKGROUND;
            break;
        }
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        EXPECT_TRUE(w.pollEvents(e));
        EXPECT_FALSE(e.inputFeed().isDown(0));
        d.frames(1);
        if (end != End::Lift) {
            ASSERT_FALSE(e.touches().empty());
            EXPECT_EQ(e.touches()[0].phase, TouchPhase::Canceled);
        }
        d.frames(60);
        EXPECT_EQ(e.activeSceneName(), scene);
        // Back to the foreground for the next case.
        ev = SDL_Event{};
        ev.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&ev);
        w.pollEvents(e);
    }
}

// What the system tells the game: its language from the preferred locales, its data folder from SDL's
// per-user path; links are not opened where there is no display to show them.
TEST_F(Render, SystemLanguageDataFolderAndLinks) {
    desktop::SdlBackend& w = *window();
    struct Case {
        const char* env;
        const char* lang;
    };
    const char* saved = std::getenv("LANG");
    std::string keep = saved ? saved : "";
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    for (const Case& c :
         {Case{"hu_HU.UTF-8", "hu"}, Case{"el_GR.UTF-8", "el"}, Case{"pt_BR", "pt"}, Case{"C", "en"}}) {
        setenv("LANG", c.env, 1);
        EXPECT_EQ(w.systemLanguage(), c.lang) << c.env;
    }
    if (saved)
        setenv("LANG", keep.c_str(), 1);
    else
        unsetenv("LANG");

    const auto home = shotsDir() / "xdg";
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    EXPECT_EQ(w.dataFolder().string(), (home / "voltikon").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(home / "voltikon"));
    unsetenv("XDG_DATA_HOME");

    Booted b = boot("Demo", fixtureContent());
    b.engine().os().openUrl("https://example.org/voltikon");
    EXPECT_EQ(b.engine().os().lastOpenedUrl, "https://example.org/voltikon");
    // A page of the content opens from the disk, at its section; an address with a scheme as it is.
    const std::filesystem::path content = VOLTIKON_CONTENT_DIR;
    const std::string page = desktop::SdlBackend::linkTarget(content, "links.html#rate");
    EXPECT_EQ(page,
              "file://" +
                  std::filesystem::absolute(content / "pages" / "links.html").lexically_normal().string() +
                  "#rate");
    EXPECT_TRUE(std::filesystem::is_regular_file(page.substr(7, page.find('#') - 7))) << page;
    EXPECT_EQ(desktop::SdlBackend::linkTarget(content, "https://example.org/a#b"), "https://example.org/a#b");
}

// Drawing again only where pieces changed must give the picture that drawing everything gives: a rectangle
// that misses a change leaves stale pixels behind. Both ways of keeping pictures are checked: straight into a
// window that keeps its pixels, and through a kept frame copied in whole.
int keptMinusFull(Engine& e, const std::string& label) {
    desktop::SdlBackend& w = *window();
    Frame kept = draw(e);
    w.renderer().setAlwaysRedraw(true);
    Frame full = draw(e);
    w.renderer().setAlwaysRedraw(false);
    int off = 0;
    for (std::size_t k = 0; k < kept.rgba.size(); ++k)
        off += std::abs(int(kept.rgba[k]) - int(full.rgba[k])) > 2;
    if (off) draw(e, "kept-mismatch-" + label);
    return off;
}

// How the renderer keeps its pictures: straight in a window that keeps its pixels or through a kept frame,
// with or without a multisampled 3D picture (which a graphics chip gets and the software renderer here
// would not, were it not asked for).
struct WindowMode {
    gfx::GlRenderer& r;
    bool was;
    int wasSamples;
    WindowMode(gfx::GlRenderer& renderer, bool keeps, int samples = 0)
        : r(renderer), was(renderer.windowKeepsFrame()), wasSamples(renderer.samples()) {
        r.setWindowKeepsFrame(keeps);
        r.setSamples(samples);
    }
    ~WindowMode() {
        r.setWindowKeepsFrame(was);
        r.setSamples(wasSamples);
    }
};

TEST_F(Render, KeptPicturesMatchFullRedraws) {
    struct Case {
        bool keeps;
        int samples;
        const char* scene;
    } cases[] = {{true, 0, "Level0103"},  {false, 0, "Level0103"}, {true, 4, "Level0103"},
                 {false, 4, "Level0103"}, {true, 4, "Menu"},       {false, 4, "Menu"}};
    for (const Case& c : cases) {
        const bool level = Resources(VOLTIKON_CONTENT_DIR).sceneExists(c.scene);
        const std::string label =
            std::string(c.scene) + (c.keeps ? "-keeps-" : "-copied-") + std::to_string(c.samples) + "x";
        SCOPED_TRACE(label);
        WindowMode mode(window()->renderer(), c.keeps, c.samples);
        if (c.samples > 0 && window()->renderer().samples() == 0) {
            ADD_FAILURE() << "the driver offers no multisampling";
            continue;
        }
        Booted b = level ? boot(c.scene) : boot("Demo", fixtureContent());
        Engine& e = b.engine();
        Driver d(e);
        const bool press = level && std::string(c.scene) == "Level0103";
        int compared = 0;
        for (int i = 0; i < 120; ++i) {
            if (press && i == 30) d.down(0, "Button01_1");
            if (press && i == 45) d.up(0);
            d.frames(1);
            if (i % 7 != 6) {
                draw(e);
                continue;
            }
            EXPECT_EQ(keptMinusFull(e, label + "-" + std::to_string(i)), 0) << "frame " << i;
            ++compared;
        }
        EXPECT_GT(compared, 10);
    }
}

// A large panel is lit tile by tile, each tile by its nearest four lights. Four small lights crowd one spot
// and a fifth, wide one stands further off: switching a small one off brings the wide one into the tile,
// which changes pixels well beyond the small light's own reach. The kept picture must follow.
TEST_F(Render, CrowdedLightsSwitchedOneByOneMatchFullRedraws) {
    for (bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "window keeps its pixels" : "kept frame copied in");
        WindowMode mode(window()->renderer(), keeps);
        Booted b = boot("Demo", fixtureContent());
        Engine& e = b.engine();
        Driver d(e);
        d.frames(2);
        ASSERT_FALSE(e.lights().empty());
        const Vec3 centre = e.lights()[0]->gameObject().worldPosition();
        std::vector<Light*> lights;
        for (int i = 0; i < 5; ++i) {
            GameObject& o =
                e.instantiateJson(nlohmann::json{{"name", "Crowd" + std::to_string(i)}}, nullptr, "test");
            float a = float(i) * 1.57f;
            o.setWorldPosition(i < 4 ? centre + Vec3(std::cos(a), 0.0f, std::sin(a)) * 0.1f
                                     : centre + Vec3(1.2f, 0.0f, 0.0f));
            Light& l = o.addComponent<Light>();
            l.color = i < 4 ? Vec4(0.3f, 1.0f, 0.4f, 1.0f) : Vec4(1.0f, 0.3f, 0.9f, 1.0f);
            l.intensity = 1.5f;
            l.range = i < 4 ? 0.3f : 2.0f;
            lights.push_back(&l);
        }
        for (int step = 0; step < 8; ++step) {
            Light& l = *lights[std::size_t(step / 2)];
            l.intensity = l.intensity > 0.0f ? 0.0f : 1.5f;
            d.frames(1);
            EXPECT_EQ(keptMinusFull(e, "crowded-" + std::to_string(keeps) + "-" + std::to_string(step)), 0)
                << "step " << step;
            EXPECT_EQ(window()->renderer().stats().failedPrograms, 0);
        }
    }
}

// While the machine turns on its pivot (or the camera moves) frames are drawn at a lower resolution and
// stretched, from the first frame that moves; the first frame the turn stops in is drawn sharp: pixel for
// pixel the still picture before the turn, both ways of keeping pictures.
TEST_F(Render, AStillFrameAfterATurnIsTheSharpStillPicture) {
    if (!Resources(VOLTIKON_CONTENT_DIR).sceneExists("Level0104")) GTEST_SKIP() << "no scene Level0104 yet";
    gfx::GlRenderer& r = window()->renderer();
    struct Case {
        bool keeps;
        bool camera; // the camera moves, not the machine
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keeps ? "window keeps its pixels" : "kept frame copied in") +
                     (c.camera ? ", camera moves" : ", machine turns"));
        WindowMode mode(r, c.keeps);
        // The test window is smaller than the screens turns are drawn coarse on.
        struct AnySize {
            gfx::GlRenderer& r;
            ~AnySize() { r.setMotionScale(0.5f); }
        } anySize{r};
        r.setMotionScale(0.5f, 0);
        Booted b = boot("Level0104");
        Engine& e = b.engine();
        Driver(e).wait(0.3f);
        draw(e);
        const Frame still = draw(e);
        ASSERT_EQ(r.stats().scale, 1.0f);
        GameObject& moving = c.camera ? e.mainCamera()->gameObject() : e.require("CameraPivot");
        const Quat start = moving.localRotation();
        auto turnTo = [&](float degrees) {
            moving.setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)) * start);
        };
        Frame turning;
        int turningTriangles = 0;
        for (int i = 1; i <= 6; ++i) {
            turnTo(float(i));
            turning = draw(e, c.keeps && !c.camera && i == 6 ? "turning-Level0104" : "");
            turningTriangles = r.stats().triangles;
            EXPECT_EQ(r.stats().scale, 0.5f) << "frame " << i;
        }
        // The turn lasts a few frames past the last move.
        for (int i = 0; i < gfx::TurnPolicy::kSettleFrames; ++i) {
            draw(e);
            EXPECT_EQ(r.stats().scale, 0.5f) << "frame " << i << " after the last move";
        }
        // The coarse frame shows what a sharp one of the same view shows, its round parts with the fewer
        // sides their outlines need in its pixels.
        const Frame sharp = draw(e);
        EXPECT_EQ(r.stats().scale, 1.0f);
        EXPECT_LT(turningTriangles, r.stats().triangles);
        EXPECT_GT(changedShare(still, sharp), 0.05) << "the view did not turn";
        const Vec2 centre(float(sharp.width) * 0.5f, float(sharp.height) * 0.5f);
        EXPECT_LT(regionDifference(turning, sharp, centre, sharp.height), 4.0);
        EXPECT_GT(changedShare(turning, sharp), 0.0) << "the turning frame was not drawn coarser";

        turnTo(0.0f);
        draw(e);
        EXPECT_EQ(r.stats().scale, 0.5f) << "a jump back";
        for (int i = 0; i < gfx::TurnPolicy::kSettleFrames; ++i)
            draw(e);
        const Frame after = draw(e, c.keeps && !c.camera ? "after-turn-Level0104" : "");
        EXPECT_EQ(r.stats().scale, 1.0f);
        EXPECT_TRUE(after.rgba == still.rgba) << changedShare(still, after) << " of the pixels differ";
        EXPECT_EQ(r.stats().failedPrograms, 0);
    }
}

// A frame with little to draw has a software renderer make the stretch of a turn ahead, once, over pixels
// the frame draws again: the picture stays what a full redraw draws.
TEST_F(Render, AQuietFramePreparesTheTurnOutOfSight) {
    gfx::GlRenderer& r = window()->renderer();
    if (!r.softwareRenderer()) GTEST_SKIP() << "only a software renderer is slow to make it";
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "window keeps its pixels" : "kept frame copied in");
        WindowMode mode(r, keeps);
        struct AnySize {
            gfx::GlRenderer& r;
            ~AnySize() { r.setMotionScale(0.5f); }
        } anySize{r};
        r.setMotionScale(0.5f, 0);
        Booted b = boot("Demo", fixtureContent());
        Engine& e = b.engine();
        Driver d(e);
        d.frames(2);
        draw(e);
        EXPECT_FALSE(r.stats().preparedTurn) << "not in a full redraw";
        d.frames(1);
        const Frame quiet = draw(e);
        EXPECT_TRUE(r.stats().preparedTurn);
        r.setAlwaysRedraw(true);
        const Frame whole = draw(e);
        r.setAlwaysRedraw(false);
        EXPECT_TRUE(quiet.rgba == whole.rgba) << changedShare(quiet, whole) << " of the pixels differ";
        d.frames(1);
        draw(e);
        EXPECT_FALSE(r.stats().preparedTurn) << "once";
    }
}

// The glyph atlas texture starts small and grows when its glyphs need more rows, copying what it holds: the
// texts drawn before it grew look the same after.
TEST_F(Render, TextsLookTheSameAfterTheGlyphAtlasGrew) {
    gfx::GlRenderer& r = window()->renderer();
    Booted b = boot("Demo", fixtureContent());
    Engine& e = b.engine();
    Driver(e).frames(2);
    r.setAlwaysRedraw(true);
    const Frame before = draw(e, "atlas-before");
    const int rows = r.stats().atlasRows;
    ASSERT_GT(rows, 0);
    Text& seconds = e.require("inGameGUI/Canvas/Seconds").requireComponent<Text>();
    const std::string text = seconds.text;
    const float size = seconds.fontSize;
    // Large letters of three alphabets, enough to fill several shelves.
    seconds.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯΑΒΓΔΕΖΗΘ"
                   "ΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ";
    seconds.fontSize = 140.0f;
    draw(e);
    EXPECT_GT(r.stats().atlasRows, rows) << "the atlas did not grow";
    seconds.text = text;
    seconds.fontSize = size;
    const Frame after = draw(e, "atlas-after");
    r.setAlwaysRedraw(false);
    EXPECT_TRUE(after.rgba == before.rgba) << changedShare(before, after) << " of the pixels differ";
}

// While the view turns every frame draws the whole machine again: parts alike share a draw, so a turn costs
// few calls in every scene the player turns (drawn coarse, as on a phone's screen, and sharp, as on a small
// one), and the picture is the one that drawing each part by itself (tile by tile where a large part is lit
// so) gives. But for a few pixels (at most a thousandth of them): where faces of two parts lie at one depth,
// the one drawn last shows, and a shared draw changes which that is.
TEST_F(Render, ATurnDrawsEverySceneInFewCallsAndTheSamePicture) {
    constexpr int kMostDraws = 24;
    gfx::GlRenderer& r = window()->renderer();
    struct Restore {
        gfx::GlRenderer& r;
        ~Restore() {
            r.setMotionScale(0.5f);
            r.setBatchTurns(true);
        }
    } restore{r};
    int turned = 0, worst = 0;
    std::string worstScene;
    for (const std::string& name : Resources(VOLTIKON_CONTENT_DIR).sceneNames()) {
        SCOPED_TRACE(name);
        Booted b = boot(name);
        Engine& e = b.engine();
        GameObject* pivot = e.find("CameraPivot");
        if (!pivot) continue; // nothing the player turns
        Driver(e).wait(0.3f);
        GameObject& cam = *pivot;
        const Quat start = cam.localRotation();
        // A scene whose camera is not under the pivot (a test scene) shows no turn.
        r.setMotionScale(0.5f, 0);
        for (const float degrees : {1.0f, 2.0f}) {
            cam.setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)) * start);
            draw(e);
        }
        const bool turns = r.stats().scale == 0.5f;
        cam.setLocalRotation(start);
        for (int i = 0; i <= gfx::TurnPolicy::kSettleFrames + 1; ++i)
            draw(e);
        if (!turns) continue;
        for (const bool coarse : {true, false}) {
            SCOPED_TRACE(coarse ? "coarse" : "sharp");
            r.setMotionScale(coarse ? 0.5f : 1.0f, 0);
            draw(e);
            Frame frames[2];
            int draws[2] = {0, 0};
            for (const bool batch : {true, false}) {
                r.setBatchTurns(batch);
                // Two frames of the turn from the same place: the second is the one compared.
                for (const float degrees : {1.0f, 2.0f, 1.0f}) {
                    cam.setLocalRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)) * start);
                    frames[batch] = draw(e);
                }
                EXPECT_EQ(r.stats().scale, coarse ? 0.5f : 1.0f);
                draws[batch] = r.stats().drawCalls;
            }
            r.setBatchTurns(true);
            cam.setLocalRotation(start);
            for (int i = 0; i <= gfx::TurnPolicy::kSettleFrames + 1; ++i)
                draw(e);
            EXPECT_LE(draws[1], kMostDraws) << draws[0] << " one part at a time";
            if (draws[1] > worst) {
                worst = draws[1];
                worstScene = name;
            }
            int differ = 0;
            for (std::size_t i = 0; i < frames[0].rgba.size(); i += 4)
                differ += !std::equal(&frames[0].rgba[i], &frames[0].rgba[i + 3], &frames[1].rgba[i]);
            EXPECT_LE(differ, int(frames[0].rgba.size() / 4 / 1000))
                << "pixels differ from the turn drawn one part at a time";
        }
        EXPECT_EQ(r.stats().failedPrograms, 0);
        ++turned;
    }
    std::printf("%d scenes turned; at most %d draws a turning frame (%s)\n", turned, worst,
                worstScene.c_str());
}
