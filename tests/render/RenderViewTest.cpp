// The renderer's front end without a device: what a frame description holds for a scene (the lights each
// part takes, the widgets' quads and looks), what it says changed between two frames, and when a turn is
// drawn coarse.
#include "render/RenderView.h"
#include "render/TurnPolicy.h"
#include "voltikon/platform/Engine.h"
#include "voltikon/platform/Scenario.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace voltikon;
using namespace voltikon::gfx;

namespace {

constexpr int kW = 540, kH = 960;

std::unique_ptr<Engine> demo() {
    EngineConfig cfg;
    cfg.contentDir = std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content/desktop";
    cfg.screenWidth = kW;
    cfg.screenHeight = kH;
    auto e = std::make_unique<Engine>(cfg);
    e->loadSceneImmediate("Demo");
    e->frame();
    return e;
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
    return (inner & outer) == inner;
}

// The quads (six corners each) of one mode in the frame.
int quadsOfMode(const FrameView& f, int mode) {
    int n = 0;
    for (std::size_t i = 0; i < f.ui.size(); i += 6)
        n += f.ui[i].mode == float(mode);
    return n;
}

TEST(RenderView, ChangedRectanglesFollowWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> change;
        bool changes3d, changesUi, global, moving;
    };
    const Case cases[] = {
        {"nothing", [](Engine&) {}, false, false, false, false},
        {"a lamp's light dims",
         [](Engine& e) { e.require("CameraPivot/Led01_2/Light").getComponent<Light>()->intensity *= 0.5f; },
         true, false, false, false},
        {"a part is hidden", [](Engine& e) { e.require("CameraPivot/Cover").setActive(false); }, true, false,
         false, false},
        {"the timer's text changes",
         [](Engine& e) { e.require("inGameGUI/Canvas/Seconds").getComponent<Text>()->text = "12:35"; }, false,
         true, false, false},
        {"the machine turns under the camera",
         [](Engine& e) { e.require("CameraPivot").setLocalRotation(eulerToQuat(Vec3(0, 20, 0))); }, true,
         false, false, true},
        {"the camera moves", [](Engine& e) { e.require("Main Camera").setLocalPosition(Vec3(0, 0, 11)); },
         true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = demo();
        RenderView view;
        const FrameView& first = view.build(*e, kW, kH, {});
        EXPECT_TRUE(first.globalChanged) << "the first frame has nothing to keep";
        EXPECT_FALSE(first.moving);
        view.build(*e, kW, kH, {});
        c.change(*e);
        const FrameView& f = view.build(*e, kW, kH, {});
        EXPECT_EQ(!f.changed3d.empty(), c.changes3d);
        EXPECT_EQ(!f.changedUi.empty(), c.changesUi);
        EXPECT_EQ(f.globalChanged, c.global);
        EXPECT_EQ(f.moving, c.moving);
        const PixelRect all{0, 0, kW, kH};
        EXPECT_TRUE(inside(f.changed3d, all));
        EXPECT_TRUE(inside(f.changedUi, all));
    }
}

TEST(RenderView, ALightChangesOnlyWhereItReaches) {
    auto e = demo();
    RenderView view;
    view.build(*e, kW, kH, {});
    Light& light = *e->require("CameraPivot/Led02_1/Light").getComponent<Light>();
    const FrameView& before = view.build(*e, kW, kH, {});
    // The light's own rectangle from this frame: the one that changes.
    PixelRect shown;
    for (const LightData& L : before.lights) {
        if (L.position == light.gameObject().worldPosition()) shown = L.shown;
    }
    ASSERT_FALSE(shown.empty());
    light.color = Vec4(0, 1, 0, 1);
    const FrameView& f = view.build(*e, kW, kH, {});
    EXPECT_TRUE(inside(shown, f.changed3d)) << "where its light shows";
    EXPECT_LT(f.changed3d.area(), (long long)kW * kH / 2) << "not the whole picture";
}

TEST(RenderView, EachPartTakesTheLightsThatReachIt) {
    auto e = demo();
    RenderView view;
    const FrameView& f = view.build(*e, kW, kH, {});
    ASSERT_EQ(f.lights.size(), 3u) << "the lit lamps";
    int tiled = 0;
    for (const auto* items : {&f.opaque, &f.transparent})
        for (const DrawItem& it : *items) {
            if (it.shadow) {
                EXPECT_EQ(it.set.count, 0) << "a shadow takes no light";
            }
            EXPECT_LE(it.set.count, kMaxLightsPerDraw);
            if (it.runCount == 0) continue;
            ++tiled;
            // A large part's tiles each take only the lights whose reach meets the tile, nearest first.
            for (int i = it.firstRun; i < it.firstRun + it.runCount; ++i) {
                const TileRun& run = f.tileRuns[std::size_t(i)];
                EXPECT_TRUE(inside(run.rect, it.rect));
                int meeting = 0;
                for (const LightData& L : f.lights)
                    meeting += !(L.rect & run.rect).empty();
                EXPECT_EQ(run.set.count, std::min(meeting, kMaxLightsPerDraw));
                for (int k = 0; k < run.set.count; ++k)
                    EXPECT_FALSE((f.lights[run.set.lights[k]].rect & run.rect).empty());
            }
        }
    EXPECT_GT(tiled, 0) << "the panel covers more than an eighth of the screen";
    // Solid parts near first, see-through ones far first.
    for (std::size_t i = 1; i < f.opaque.size(); ++i)
        EXPECT_LE(f.opaque[i - 1].depth, f.opaque[i].depth);
    for (std::size_t i = 1; i < f.transparent.size(); ++i)
        EXPECT_GE(f.transparent[i - 1].depth, f.transparent[i].depth);
}

TEST(FrameParts, TheNearestLightsInOrderAndTheRunsOfTiles) {
    // Six lights on a row of a 400x600 screen; the tile at the left meets the first five.
    std::vector<LightData> lights;
    for (int i = 0; i < 6; ++i) {
        LightData L{};
        L.rect = PixelRect{i * 60, 0, i * 60 + 80, 80};
        lights.push_back(L);
    }
    Hasher hs;
    const std::uint64_t untouched = hs.h;
    LightSet set = lightsFor(lights, PixelRect{0, 0, 300, 80}, hs);
    ASSERT_EQ(set.count, 4);
    // By the distance of their centres to the rectangle's (150): 2 (at 160), 1 (100) and 3 (220) tie-free.
    EXPECT_EQ(set.lights[0], 2);
    EXPECT_EQ(set.lights[1], 1);
    EXPECT_EQ(set.lights[2], 3);
    EXPECT_NE(hs.h, untouched) << "a choice that left lights out is part of the part's look";
    Hasher none;
    EXPECT_EQ(lightsFor(lights, PixelRect{0, 300, 400, 400}, none).count, 0);
    EXPECT_EQ(none.h, untouched);

    // A part over the whole screen: tiles of a row with the same lights merge into one run.
    std::vector<TileRun> runs;
    splitIntoTiles(lights, PixelRect{0, 0, 400, 600}, 400, 600, runs, hs);
    int rowsAbove = 0;
    for (const TileRun& r : runs)
        if (r.rect.y0 >= 100) {
            ++rowsAbove;
            EXPECT_EQ(r.set.count, 0);
            EXPECT_EQ(r.rect.x0, 0);
            EXPECT_EQ(r.rect.x1, 400) << "a row without lights is one run";
        }
    EXPECT_EQ(rowsAbove, kTileRows - 1);
}

TEST(FrameParts, DifferenceAndMovedShare) {
    const PixelRect a{0, 0, 10, 10}, b{20, 20, 30, 30};
    auto piece = [](std::uintptr_t owner, std::uint64_t hash, PixelRect r, std::uint64_t place) {
        return Piece{owner, 0, hash, r, place};
    };
    struct Case {
        const char* what;
        std::vector<Piece> now, before;
        PixelRect dirty;
        float moved;
    };
    const Case cases[] = {
        {"same", {piece(1, 5, a, 0)}, {piece(1, 5, a, 0)}, {}, 0.0f},
        {"changed where it was and where it is",
         {piece(1, 6, b, 1)},
         {piece(1, 5, a, 0)},
         {0, 0, 30, 30},
         0.1f},
        {"new", {piece(1, 5, a, 0), piece(2, 5, b, 0)}, {piece(1, 5, a, 0)}, b, 0.0f},
        {"gone", {}, {piece(2, 5, b, 0)}, b, 0.0f},
        {"moved with the same look", {piece(1, 5, a, 9)}, {piece(1, 5, a, 0)}, {}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(difference(c.now, c.before), c.dirty);
        EXPECT_FLOAT_EQ(movedShare(c.now, c.before, 1000), c.moved);
    }
}

TEST(RenderView, WidgetsAsQuadsWithTheirLook) {
    auto e = demo();
    RenderView view;
    const FrameView& f = view.build(*e, kW, kH, {});
    // Pictures: the back button, the fade's backing, the hint; glyphs: the timer's and the languages' text;
    // shapes: the slider's track, fill, knob and ring.
    EXPECT_EQ(quadsOfMode(f, 0), 3);
    EXPECT_GT(quadsOfMode(f, 1), 5);
    EXPECT_EQ(quadsOfMode(f, 2), 4);
    Button& back = *e->require("inGameGUI/Canvas/BackButton").getComponent<Button>();
    auto pictureOfFirstBatch = [&](const FrameView& fv) {
        for (const UiBatch& b : fv.batches)
            if (b.mode == 0) return b.picture;
        return PictureRef();
    };
    EXPECT_EQ(pictureOfFirstBatch(f), back.normalSprite);
    // Each quad's corners carry its colour premultiplied by the canvas group's alpha (0.5 on the fade).
    const Rect backing = widgetScreenRect(e->require("inGameGUI/Canvas/Fade/Back"));
    bool found = false;
    for (std::size_t i = 0; i < f.ui.size(); i += 6)
        if (f.ui[i].mode == 0.0f && f.ui[i].x == backing.min.x && f.ui[i].y == backing.min.y) {
            found = true;
            EXPECT_EQ(f.ui[i].rgba[3], toByte(0.8f * 0.5f));
            EXPECT_EQ(f.ui[i].rgba[0], toByte(0.05f * 0.4f));
        }
    EXPECT_TRUE(found) << "the fade's backing covers its rectangle";

    // Held down, the button shows its pressed picture, and only its rectangle changes.
    Driver d(*e);
    const Rect r = widgetScreenRect(back.gameObject());
    d.down(0, r.center());
    d.frames(1);
    const FrameView& pressed = view.build(*e, kW, kH, {});
    EXPECT_EQ(pictureOfFirstBatch(pressed), back.pressedSprite);
    EXPECT_FALSE(pressed.changedUi.empty());
    EXPECT_LE(pressed.changedUi.x1, int(std::ceil(r.max.x)) + 1);
    EXPECT_GE(pressed.changedUi.y0, int(std::floor(r.min.y)) - 1);

    // A finger held down without a button is drawn as a marker: three shapes more (and the press's ripple,
    // two, is still showing).
    const FrameView& marked = view.build(*e, kW, kH, {Vec2(100, 100)});
    EXPECT_EQ(quadsOfMode(marked, 2), 4 + 2 + 3);
    // A hidden group draws nothing of its tree.
    e->require("inGameGUI/Canvas/Fade").getComponent<CanvasGroup>()->alpha = 0.0f;
    const FrameView& faded = view.build(*e, kW, kH, {});
    EXPECT_EQ(quadsOfMode(faded, 2), 2) << "only the ripple";
    EXPECT_EQ(quadsOfMode(faded, 0), 2);
}

// The ripple's two shapes (a soft disc and its ring) are the frame's last quads: over everything. Its
// rectangle, radius and strength, from the ring's corners.
struct Ripple {
    bool shown = false;
    Vec2 centre{0.0f};
    float radius = 0, alpha = 0;
};
Ripple lastRipple(const FrameView& f) {
    Ripple r;
    if (f.ui.size() < 12) return r;
    const UiVertex* ring = &f.ui[f.ui.size() - 6];
    const UiVertex* disc = &f.ui[f.ui.size() - 12];
    if (ring->mode != 2.0f || disc->mode != 2.0f || ring->p3 <= 0.0f || disc->p3 != 0.0f) return r;
    r.shown = true;
    r.centre = Vec2((ring[0].x + ring[1].x) * 0.5f, (ring[0].y + ring[2].y) * 0.5f);
    r.radius = ring->p0;
    r.alpha = ring->rgba[3] / 255.0f;
    return r;
}

TEST(RenderView, AFingerThatLandsLeavesARippleOverEverything) {
    for (bool still : {false, true}) {
        SCOPED_TRACE(still ? "less motion asked for" : "full motion");
        auto e = demo();
        e->os().reducedMotion = still;
        RenderView view;
        EXPECT_FALSE(lastRipple(view.build(*e, kW, kH, {})).shown);
        // On the back button, among the widgets: the ripple still comes last. Several frames run before the
        // picture, as when the loop catches up.
        const Vec2 at = widgetScreenRect(e->require("inGameGUI/Canvas/BackButton")).center();
        Driver d(*e);
        d.down(0, at);
        d.frames(3);
        const Ripple first = lastRipple(view.build(*e, kW, kH, {}));
        ASSERT_TRUE(first.shown);
        EXPECT_NEAR(first.centre.x, at.x, 1.0f);
        EXPECT_NEAR(first.centre.y, at.y, 1.0f);
        d.up(0);
        d.wait(kRippleSeconds * 0.5);
        const FrameView& mid = view.build(*e, kW, kH, {});
        const Ripple later = lastRipple(mid);
        ASSERT_TRUE(later.shown);
        EXPECT_LT(later.alpha, first.alpha) << "it fades";
        if (still)
            EXPECT_EQ(later.radius, first.radius) << "it holds its size";
        else
            EXPECT_GT(later.radius, first.radius * 1.3f) << "it widens";
        const PixelRect where{int(at.x - later.radius), int(at.y - later.radius), int(at.x + later.radius),
                              int(at.y + later.radius)};
        EXPECT_TRUE(inside(where, mid.changedUi)) << "the kept picture is drawn again where it shows";
        d.wait(kRippleSeconds * 0.6);
        const FrameView& gone = view.build(*e, kW, kH, {});
        EXPECT_FALSE(lastRipple(gone).shown);
        EXPECT_TRUE(inside(where, gone.changedUi)) << "and where it was";
        // Two fingers landing in one frame leave two.
        d.down(0, Vec2(100, 100));
        d.down(1, Vec2(400, 800));
        d.frames(1);
        const FrameView& two = view.build(*e, kW, kH, {});
        ASSERT_GE(two.ui.size(), 24u);
        std::vector<Vec2> centres;
        for (std::size_t q = two.ui.size() - 24; q < two.ui.size(); q += 12)
            centres.push_back(
                Vec2((two.ui[q].x + two.ui[q + 1].x) * 0.5f, (two.ui[q].y + two.ui[q + 2].y) * 0.5f));
        std::sort(centres.begin(), centres.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
        EXPECT_NEAR(centres[0].x, 100.0f, 1.0f);
        EXPECT_NEAR(centres[1].y, 800.0f, 1.0f);
    }
}

TEST(TurnPolicy, WhenTurnsAreDrawnCoarse) {
    struct Case {
        const char* what;
        float scale;
        bool alwaysRedraw;
        int w, h;
        bool moving, coarse;
    };
    const Case cases[] = {
        {"a phone's turn", 0.5f, false, 1080, 1920, true, true},
        {"standing still", 0.5f, false, 1080, 1920, false, false},
        {"a small screen draws turns sharp", 0.5f, false, 1280, 720, true, false},
        {"a share of one is sharp", 1.0f, false, 1080, 1920, true, false},
        {"measuring the full cost", 0.5f, true, 1080, 1920, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TurnPolicy p;
        p.setMotionScale(c.scale, 1280LL * 720);
        p.setAlwaysRedraw(c.alwaysRedraw);
        EXPECT_EQ(p.coarseFrame(c.moving, c.w, c.h), c.coarse);
    }
    // A turn lasts a few frames past the view's last move, and a move in them carries it on.
    {
        TurnPolicy t;
        const bool moves[] = {false, true, false, false, true, false, false, false, false};
        const bool turning[] = {false, true, true, true, true, true, true, false, false};
        static_assert(TurnPolicy::kSettleFrames == 2);
        for (std::size_t i = 0; i < std::size(moves); ++i)
            EXPECT_EQ(t.turning(moves[i]), turning[i]) << "frame " << i;
    }
    TurnPolicy p;
    EXPECT_FLOAT_EQ(p.share(), 0.5f);
    EXPECT_FALSE(p.prepareNow(false, 1080, 1920)) << "a graphics chip needs no preparing";
    EXPECT_FALSE(p.prepareNow(true, 640, 360)) << "nor a screen that turns sharp";
    EXPECT_TRUE(p.prepareNow(true, 1080, 1920));
    EXPECT_FALSE(p.prepareNow(true, 1080, 1920)) << "once";
    p.forgetPrepared();
    EXPECT_TRUE(p.prepareNow(true, 1080, 1920));
    p.drawSharp();
    EXPECT_FALSE(p.coarseFrame(true, 1080, 1920)) << "the device cannot draw coarse at this size";
    // Slow turns step the share down, to half the top at the most.
    p.setMotionScale(0.6f, 0);
    p.setBudget(10.0f);
    for (int i = 0; i < 20; ++i)
        p.turningFrameTook(100.0f);
    EXPECT_FLOAT_EQ(p.share(), 0.3f);
}

} // namespace
