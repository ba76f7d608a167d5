/*
 * Joins a browser page to the engine. open() makes the GL context and starts the renderer, then
 * connect() takes the engine and registers the browser callbacks with this object as their user
 * pointer, so it must stay at its address while they are registered. Touches and the mouse become
 * numbered fingers and go to the sink as they arrive, while a back press waits for pollEvents().
 * Each poll also measures the canvas again, which gives toPixels() its scale, and present() draws
 * and then passes on the mixer's sound.
 */
#include "web/WebBackend.h"
#include "voltikon/platform/Engine.h"
#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace voltikon::web {

namespace {

constexpr const char* kCanvas = "#canvas";

// The page's half of the device (platform/src/web/site/voltikon.js holds the rest).
// clang-format off
EM_JS(int, js_language, (char* out, int size), {
    var l = (navigator.language || "en").slice(0, 2).toLowerCase();
    stringToUTF8(l, out, size);
    return l.length;
});
// The pointer arrives as a byte address, while HEAPF64 is indexed in doubles, hence the shift by
// 3: address 4096 is index 512. parseFloat turns "47px" into 47, and a padding that does not parse
// counts as 0.
EM_JS(void, js_safeArea, (double* out), {
    var s = getComputedStyle(document.getElementById("safe-area"));
    out = out >> 3;
    HEAPF64[out] = parseFloat(s.paddingTop) || 0;
    HEAPF64[out + 1] = parseFloat(s.paddingRight) || 0;
    HEAPF64[out + 2] = parseFloat(s.paddingBottom) || 0;
    HEAPF64[out + 3] = parseFloat(s.paddingLeft) || 0;
});
EM_JS(int, js_reducedMotion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
EM_JS(void, js_openLink, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
EM_JS(void, js_syncSaves, (), { Module.voltikonSync(); });
EM_JS(void, js_quit, (), { Module.voltikonQuit(); });
EM_JS(void, js_audio, (const float* samples, int frames), { Module.voltikonAudio(samples, frames); });
EM_JS(int, js_audioRunning, (), { return Module.voltikonAudioRunning ? 1 : 0; });
// Reading also resets the count, so several back presses between two polls act as one. The "| 0"
// turns a value the page has not set yet into 0.
EM_JS(int, js_takeBack, (), { var n = Module.voltikonBack | 0; Module.voltikonBack = 0; return n; });
// clang-format on

WebBackend* self(void* user) {
    return static_cast<WebBackend*>(user);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    // These numbers are what WebBackend::touch() expects: 0 down, 1 move, 2 up, 3 cancelled by the
    // system.
    int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
               : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
               : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                    : 3;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists fingers that did not change too. With two down and one moving, only the
        // moving one is passed on.
        if (t.isChanged) self(user)->touch(kind, t.identifier, double(t.targetX), double(t.targetY));
    }
    // The page refuses the browser's own handling where the event lets it (page.js): an event that is not
    // cancelable cannot be refused, and trying only warns.
    return EM_FALSE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    // Only the main button presses and releases. Moves pass whatever the button field says, and
    // mouse() drops them while nothing is held.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1 : 2;
    self(user)->mouse(kind, double(e->targetX), double(e->targetY));
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    // A held key repeats its keydown; without this, one long press would go back several times.
    if (e->repeat) return EM_FALSE;
    std::string key = e->key;
    if (key == "Escape" || key == "Backspace") {
        self(user)->backKey();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->setHidden(e->hidden != 0);
    return EM_FALSE;
}

} // namespace

bool WebBackend::open(std::string& error) {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;
    a.depth = EM_TRUE;
    a.antialias = EM_FALSE;
    // The canvas keeps its pixels between frames, so a frame draws only what changed.
    a.preserveDrawingBuffer = EM_TRUE;
    context_ = emscripten_webgl_create_context(kCanvas, &a);
    // A valid handle is positive; zero and negative values are failures.
    if (context_ <= 0) {
        error = "this browser offers no WebGL2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (!renderer_->init(error)) return false;
    renderer_->setWindowKeepsFrame(true);
    return true;
}

// clang-format off
EM_JS(void, js_vibratePattern, (const int* pattern, int n), {
    if (!navigator.vibrate) return;
    var p = [];
    for (var i = 0; i < n; i++) p.push(HEAP32[(pattern >> 2) + i]);
    navigator.vibrate(p);
});
// clang-format on

void WebBackend::vibrate(std::span<const int> pattern) {
    // The script copies the numbers into an array of its own, so the span need only live for this
    // call. An empty pattern stops a vibration still running.
    js_vibratePattern(pattern.data(), static_cast<int>(pattern.size()));
}

bool WebBackend::contextRestored(std::string& error) {
    emscripten_webgl_make_context_current(context_);
    // The old renderer's objects died with the context; its deletes of them do nothing.
    renderer_ = std::make_unique<gfx::GlRenderer>();
    if (!renderer_->init(error)) return false;
    renderer_->setWindowKeepsFrame(true);
    renderer_->windowChanged();
    // resize() never computes a size below 1, so zeros here are sure to differ and force its
    // resizing branch.
    drawW_ = drawH_ = 0; // the canvas's size is set again at the next frame
    return true;
}

void WebBackend::connect(Engine& engine) {
    engine_ = &engine;
    // Must stand before the callbacks are registered: once engine_ is set, an event goes to
    // sink(), which dereferences feedSink_ when no custom sink is set.
    feedSink_ = std::make_unique<device::FeedSink>(engine.inputFeed());
    connectServices(engine);
    engine.os().reducedMotion = js_reducedMotion() != 0;
    resize(engine);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    // Listens on the window, so a button let go outside the canvas still ends the drag. Its
    // coordinates have another origin, but mouse() does not use them for a release.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    // The callback reports changes only, so a page that starts in the background has to be asked
    // once.
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden != 0;
}

void WebBackend::resize(Engine& engine) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    // A canvas without layout has no size. The last good values stay, and the division below never
    // meets a zero.
    if (w <= 0 || h <= 0) return;
    double s = emscripten_get_device_pixel_ratio();
    // Example: 400 x 800 CSS pixels at ratio 3 would be 1200 x 2400, over the limit. The root of
    // 2073600 / 320000 is about 2.546, so the canvas becomes 1018 x 2036 with its shape kept.
    s = std::min(s, std::sqrt(kMaxPixels / (w * h)));
    const int pw = std::max(1, int(std::lround(w * s))), ph = std::max(1, int(std::lround(h * s)));
    double inset[4] = {0, 0, 0, 0}; // top, right, bottom, left in CSS pixels
    js_safeArea(inset);
    const bool sized = pw != drawW_ || ph != drawH_;
    cssW_ = w, cssH_ = h, scale_ = s;
    // Setting a canvas's size clears it even when the size is the same, which would lose the kept
    // frame, so this happens only on a change. The CSS size and scale above are stored regardless,
    // because toPixels() needs them current.
    if (sized) {
        drawW_ = pw, drawH_ = ph;
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        engine.screen().setSize(pw, ph);
        renderer_->windowChanged();
    }
    // Safe area in pixels, origin bottom-left.
    const float x0 = float(inset[3] * s), y0 = float(inset[2] * s);
    const float x1 = float(pw) - float(inset[1] * s), y1 = float(ph) - float(inset[0] * s);
    // Insets that leave no area are ignored, and the safe area is not written.
    if (x1 > x0 && y1 > y0) engine.screen().safeArea = Rect{{x0, y0}, {x1, y1}};
}

Vec2 WebBackend::toPixels(double x, double y) const {
    // CSS pixels from the canvas's top-left to pixels from the bottom-left, at the pixel's centre.
    return {float(x * scale_), float((cssH_ - y) * scale_)};
}

// Gives a browser touch its small finger number, kept until it ends. With touches 17 and 18 on
// fingers 0 and 1, lifting 17 lets a new touch 19 take 0 while 18 keeps 1. Without create, an
// unknown touch gives -1, and touch() drops the event.
int WebBackend::fingerOf(long id, bool create) {
    for (auto& [t, f] : touches_)
        if (t == id) return f;
    if (!create) return -1;
    // The lowest finger that is free; the mouse keeps finger 0 while its button is down.
    for (int f = 0;; ++f) {
        bool used = (f == 0 && mouseDown_) ||
                    std::any_of(touches_.begin(), touches_.end(), [f](auto& p) { return p.second == f; });
        if (!used) {
            touches_.push_back({id, f});
            return f;
        }
    }
}

void WebBackend::touch(int kind, long id, double x, double y) {
    if (!engine_) return;
    device::FingerSink& feed = sink();
    const int f = fingerOf(id, kind == 0);
    if (f < 0) return;
    if (kind == 0)
        feed.fingerDown(f, toPixels(x, y));
    else if (kind == 1)
        feed.fingerMove(f, toPixels(x, y));
    else {
        // The system took the touch away (a gesture, a call): it must not act as a lift.
        if (kind == 3)
            feed.fingerCancel(f);
        else
            feed.fingerUp(f);
        // Both endings free the finger; an entry left behind would keep its number taken for good.
        touches_.erase(
            std::remove_if(touches_.begin(), touches_.end(), [id](auto& p) { return p.first == id; }),
            touches_.end());
    }
}

void WebBackend::mouse(int kind, double x, double y) {
    if (!engine_) return;
    device::FingerSink& feed = sink();
    // The mouse plays finger 0, so it is ignored while a touch holds that number. A held button
    // can't lose its release this way, since fingerOf() gives no touch finger 0 until the button
    // is up.
    const bool touchOnZero =
        std::any_of(touches_.begin(), touches_.end(), [](auto& p) { return p.second == 0; });
    if (touchOnZero) return;
    if (kind == 0 && !mouseDown_) {
        mouseDown_ = true;
        feed.fingerDown(0, toPixels(x, y));
    } else if (kind == 1 && mouseDown_)
        feed.fingerMove(0, toPixels(x, y));
    else if (kind == 2 && mouseDown_) {
        mouseDown_ = false;
        feed.fingerUp(0);
    }
}

bool WebBackend::pollEvents(Engine& engine) {
    resize(engine);
    if (js_takeBack()) backPending_ = true;
    if (backPending_ && engine_) sink().backKey();
    // Cleared even without an engine, so a press from before connect() is not delivered later.
    backPending_ = false;
    return true;
}

void WebBackend::present(Engine& engine) {
    const Screen& s = engine.screen();
    renderer_->render(engine, s.width, s.height, {});
    pumpAudio(engine);
}

void WebBackend::pumpAudio(Engine& engine) {
    AudioMixer& mixer = engine.mixer();
    // Browsers start sound only from a touch; until then the mixer keeps no output.
    const bool running = js_audioRunning() != 0;
    mixer.setOutputEnabled(running);
    if (!running) return;
    // A frame takes two floats, so 4096 floats hold 2048 frames. With 5000 waiting, the loop sends
    // 2048, 2048 and 904, and the short chunk ends it. Each pass overwrites scratch_, so the page
    // has to take the samples during the call.
    const std::size_t chunk = scratch_.size() / 2;
    for (;;) {
        std::size_t frames = mixer.drainOutput(scratch_.data(), chunk);
        if (frames == 0) break;
        js_audio(scratch_.data(), int(frames));
        if (frames < chunk) break;
    }
}

double WebBackend::seconds() {
    return emscripten_get_now() / 1000.0;
}

std::string WebBackend::systemLanguage() const {
    // Two letters are asked for, so "pt-BR" gives "pt". The zeroed buffer makes an empty answer
    // show as an empty string, which falls back to English.
    char buf[16] = {};
    js_language(buf, sizeof buf);
    return buf[0] ? std::string(buf) : std::string("en");
}

void WebBackend::fileSaved(const std::filesystem::path&) {
    js_syncSaves();
}

void WebBackend::openLink(const std::string& url) {
    js_openLink(url.c_str());
}

void WebBackend::quit() {
    js_quit();
}

} // namespace voltikon::web
