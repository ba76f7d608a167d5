#include "sdl/SdlBackend.h"
#include "device/Png.h"
#include "device/Tunables.h"
#include "voltikon/platform/Engine.h"
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <time.h>

namespace voltikon::desktop {

namespace {
double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
// CPU time of every thread of the process: with a software renderer it is the drawing work itself, which a
// busy machine does not inflate the way it does wall-clock time.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
constexpr int kRingSeconds = 1;
constexpr std::size_t kRingFloats = std::size_t(kAudioSampleRate) * 2 * kRingSeconds;
// Beyond this much queued sound (the game ran ahead of real time) the oldest is dropped, to keep the
// sound with the picture.
constexpr std::size_t kMaxQueuedFloats = std::size_t(kAudioSampleRate) * 2 * 15 / 100;
constexpr std::size_t kKeptFloats = std::size_t(kAudioSampleRate) * 2 * 6 / 100;
} // namespace

// A dry ring fades out (and back in) over 3 ms: short enough to keep the sound's timing, long enough not to
// click.
constexpr std::size_t kFadeFrames = std::size_t(kAudioSampleRate) * 3 / 1000;

SdlBackend::SdlBackend() : ring_(kRingFloats, kMaxQueuedFloats, kKeptFloats, kFadeFrames) {}

SdlBackend::~SdlBackend() {
    if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
    if (context_) {
        renderer_.release();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_Quit();
}

bool SdlBackend::open(const WindowConfig& cfg, std::string& error) {
    // Touch gives fingers; it must not also move the mouse, or every touch would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL cannot start its video: ") + SDL_GetError();
        return false;
    }
    sdlUp_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    headless_ = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    window_ =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                         cfg.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "none") + ")";
        return false;
    }
    vsync_ = !headless_ && SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode{};
    if (!headless_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        refreshInterval_ = 1.0 / std::clamp(mode.refresh_rate, 30, 500);
    if (!renderer_.init(error)) return false;
    renderer_.setWindowKeepsFrame(keepBackBuffer());
    // On a software renderer even a coarse turn costs most of a frame, and what it costs depends on the
    // machine: the share turns are drawn at follows what they take, leaving room for the rest of the frame.
    if (renderer_.softwareRenderer()) renderer_.setMotionBudget(float(0.85 * refreshInterval_ * 1000.0));
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &SdlBackend::audioCallback;
        want.userdata = this;
        audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audioDevice_) std::cerr << "voltikon: no sound (" << SDL_GetError() << ")\n";
    } else
        std::cerr << "voltikon: no sound (" << SDL_GetError() << ")\n";
    lastPresent_ = seconds();
    return true;
}

// With the window's pixels kept from one swap to the next, a frame draws only what changed straight into the
// window instead of drawing into a kept picture and copying it in. EGL (through which SDL makes its GL ES
// contexts) offers that as a surface setting; a surface that cannot be a window (the offscreen driver's
// pbuffer) keeps its pixels anyway, since a swap does nothing to it. Otherwise frames are copied whole.
bool SdlBackend::keepBackBuffer() {
    // The window is then drawn into like the kept 3D picture was, depth test and all.
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    if (depthBits < 16) return false;
    EGLDisplay dpy = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (dpy == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint id = 0, count = 0, types = 0;
    EGLConfig config = nullptr;
    if (!eglQuerySurface(dpy, surface, EGL_CONFIG_ID, &id)) return false;
    const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(dpy, byId, &config, 1, &count) || count != 1) return false;
    if (!eglGetConfigAttrib(dpy, config, EGL_SURFACE_TYPE, &types)) return false;
    if (!(types & EGL_WINDOW_BIT)) return true;
    if (!(types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT)) return false;
    if (!eglSurfaceAttrib(dpy, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    EGLint behaviour = 0;
    return eglQuerySurface(dpy, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

std::string SdlBackend::rendererName() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

void SdlBackend::connect(Engine& engine) {
    const bool toFeed = !sink_ || sink_ == feedSink_.get();
    feedSink_ = std::make_unique<device::FeedSink>(engine.inputFeed());
    if (toFeed) sink_ = feedSink_.get();
    fingers_.setSink(sink_);
    updateSize(engine);
    connectServices(engine);
    contentDir_ = engine.resources().contentDir();
    engine.os().reducedMotion = device::tunables().reducedMotion;
    if (audioDevice_) {
        engine.mixer().setOutputEnabled(true);
        SDL_PauseAudioDevice(audioDevice_, 0);
    }
}

void SdlBackend::startRenderingSounds(Engine& engine) {
    if (audioDevice_) engine.resources().renderSounds(true);
}

std::string SdlBackend::linkTarget(const std::filesystem::path& contentDir, const std::string& link) {
    if (link.find("://") != std::string::npos) return link;
    const std::size_t hash = link.find('#');
    const std::filesystem::path page = std::filesystem::absolute(contentDir / "pages" / link.substr(0, hash));
    return "file://" + page.lexically_normal().string() +
           (hash == std::string::npos ? "" : link.substr(hash));
}

void SdlBackend::openLink(const std::string& link) {
    const std::string url = linkTarget(contentDir_, link);
    // Without a display there is nobody to show a browser to; the link is still recorded by the engine.
    if (headless_) {
        std::cerr << "voltikon: link not opened without a display: " << url << "\n";
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        std::cerr << "voltikon: cannot open " << url << ": " << SDL_GetError() << "\n";
}

void SdlBackend::setSink(device::FingerSink* sink) {
    sink_ = sink ? sink : feedSink_.get();
    fingers_.setSink(sink_);
}

void SdlBackend::lockSize(bool lock) {
    sizeLocked_ = lock;
    if (window_) SDL_SetWindowResizable(window_, lock ? SDL_FALSE : SDL_TRUE);
}

void SdlBackend::updateSize(Engine& engine) {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    if (!sizeLocked_ && drawW_ > 0 && drawH_ > 0 &&
        (engine.screen().width != drawW_ || engine.screen().height != drawH_))
        engine.screen().setSize(drawW_, drawH_);
    const Screen& s = engine.screen();
    fingers_.setMarkerRadius(1.3f * std::max(10.0f, 0.028f * float(std::min(s.width, s.height))));
}

Vec2 SdlBackend::toScreen(int x, int y) const {
    float sx = winW_ > 0 ? float(drawW_) / float(winW_) : 1.0f;
    float sy = winH_ > 0 ? float(drawH_) / float(winH_) : 1.0f;
    // Window points, top-left origin, to pixels from the bottom-left, at the pixel's centre.
    return {(float(x) + 0.5f) * sx, (float(winH_ - y) - 0.5f) * sy};
}

double SdlBackend::seconds() {
    static const double freq = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / freq;
}

namespace {
double gClosedAt = -1;
timespec gClosedAtCalendar{};
void reportExit() {
    // The calendar time lets a watching program measure to the moment the process was gone.
    std::fprintf(stderr, "voltikon stats: exit %.2f ms after the window closed (closed at %lld.%09ld)\n",
                 (wallSeconds() - gClosedAt) * 1e3, (long long)gClosedAtCalendar.tv_sec,
                 gClosedAtCalendar.tv_nsec);
    std::fflush(stderr);
}
} // namespace

void SdlBackend::noteClosing() {
    // For measuring: how long the program takes to be gone once the player closed the window.
    if (gClosedAt >= 0 || !device::tunables().stats) return;
    gClosedAt = wallSeconds();
    clock_gettime(CLOCK_REALTIME, &gClosedAtCalendar);
    std::atexit(reportExit);
    std::at_quick_exit(reportExit);
}

void SdlBackend::leave() {
    // A paused device no longer calls back (SDL checks under the device's lock), so nothing of this object
    // is touched again; closing it would wait for SDL's audio thread to finish its buffer.
    if (audioDevice_) SDL_PauseAudioDevice(audioDevice_, 1);
    if (window_) SDL_HideWindow(window_);
}

std::uint32_t touchCancelEventType() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void SdlBackend::waitForEvents(int timeoutMs) {
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

bool SdlBackend::pollEvents(Engine& engine) {
    SDL_Event e;
    bool keepGoing = true;
    const std::uint32_t cancelType = touchCancelEventType();
    while (SDL_PollEvent(&e)) {
        if (e.type == cancelType && cancelType != std::uint32_t(-1)) {
            fingers_.touchCancel(std::int64_t(e.tfinger.fingerId) ^ (std::int64_t(e.tfinger.touchId) << 32));
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            keepGoing = false;
            noteClosing();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            // The fingers on the glass now belong to whatever came in front; none of them will lift here.
            fingers_.cancelTouches();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                updateSize(engine);
                renderer_.windowChanged();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised_ = true;
                fingers_.cancelTouches();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                minimised_ = false;
                // A cheap full frame, in case the system let go of the window's pixels meanwhile.
                renderer_.windowChanged();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                fingers_.focusLost();
                fingers_.cancelTouches();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK)
                sink_->backKey();
            else if (k == SDLK_F11 ||
                     ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                if (!sizeLocked_) {
                    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    updateSize(engine);
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT)
                fingers_.mouseDown(toScreen(e.button.x, e.button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
            else if (e.button.button == SDL_BUTTON_RIGHT)
                fingers_.releaseHeld();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            fingers_.mouseMove(toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) fingers_.mouseUp(toScreen(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Normalised to the window, top-left origin.
            Vec2 p{e.tfinger.x * float(drawW_), (1.0f - e.tfinger.y) * float(drawH_)};
            std::int64_t id = std::int64_t(e.tfinger.fingerId) ^ (std::int64_t(e.tfinger.touchId) << 32);
            if (e.type == SDL_FINGERDOWN)
                fingers_.touchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                fingers_.touchMove(id, p);
            else
                fingers_.touchUp(id);
            break;
        }
        default:
            break;
        }
    }
    bool was = suspended_;
    suspended_ = minimised_ || background_;
    if (audioDevice_ && was != suspended_) SDL_PauseAudioDevice(audioDevice_, suspended_ ? 1 : 0);
    return keepGoing;
}

void SdlBackend::present(Engine& engine) {
    if (!window_) return;
    double t0 = seconds(), c0 = measure_ ? cpuSeconds() : 0.0;
    const Screen& s = engine.screen();
    renderer_.render(engine, s.width, s.height, fingers_.markers());
    if (!capturePath_.empty()) {
        renderer_.readPixels(s.width, s.height, pixels_);
        screenshotOk_ = device::writePngBottomUp(capturePath_, s.width, s.height, pixels_);
        capturePath_.clear();
    }
    // A software renderer would finish the frame before the swap anyway; waiting for it here tells what the
    // drawing took, apart from the wait for the display.
    const bool turnTimed = renderer_.stats().scale < 1.0f && renderer_.softwareRenderer();
    if (measure_ || turnTimed) glFinish();
    if (turnTimed) renderer_.frameTook(float((seconds() - t0) * 1000.0));
    SDL_GL_SwapWindow(window_);
    double t1 = seconds();
    times_.renderMs[std::size_t(times_.frames) % times_.renderMs.size()] = float((t1 - t0) * 1000.0);
    if (measure_)
        times_.cpuMs[std::size_t(times_.frames) % times_.cpuMs.size()] = float((cpuSeconds() - c0) * 1000.0);
    if (times_.frames == 0) times_.firstPresentAt = t1;
    if (frameLog_) {
        // One line a frame, to find which frames are slow and what they drew.
        const gfx::RenderStats& st = renderer_.stats();
        std::fprintf(stderr,
                     "frame %d: %.2f ms, share %.2f, 3D drawn %.3f of the screen, widgets %.3f, %d draws, %d "
                     "triangles%s\n",
                     times_.frames, (t1 - t0) * 1000.0, double(st.scale),
                     double(st.redrawn3d ? st.redrawnShare : 0.0f), double(st.redrawnUiShare), st.drawCalls,
                     st.triangles, st.preparedTurn ? ", turn prepared" : "");
    }
    if (const float share = renderer_.stats().scale; share < 1.0f) {
        ++times_.reducedFrames;
        times_.lowestShare = std::min(times_.lowestShare, share);
        times_.highestShare = std::max(times_.highestShare, share);
    }
    ++times_.frames;
    pumpAudio(engine);
    if (vsync_ && paced_) {
        // Some servers (Xvfb, remote displays) accept a swap interval and then do not wait. A display that
        // waits cannot deliver frames much faster than its refresh rate, so that tells them apart.
        double now = seconds();
        if (fastFrames_ == 0) vsyncCheckStart_ = now;
        if (++fastFrames_ == 61) {
            if (now - vsyncCheckStart_ < 60 * 0.6 * refreshInterval_) vsync_ = false;
            fastFrames_ = 0;
        }
    }
    if (paced_ && !vsync_) {
        double due = lastPresent_ + refreshInterval_;
        double now = seconds();
        if (now < due) SDL_Delay(Uint32((due - now) * 1000.0));
        lastPresent_ = std::max(due, seconds() - 0.25);
    } else
        lastPresent_ = seconds();
}

void SdlBackend::presentBackground(Engine& engine) {
    if (!window_) return;
    // The window's first events (shown, exposed, its size) are still queued: the full frame after this one
    // draws everything anyway, so they are taken now rather than drawing everything again in the frame after
    // it, which is slow on a software renderer. Every other event stays queued, in order.
    SDL_PumpEvents();
    bool resized = false;
    SDL_FilterEvents(
        [](void* resizedFlag, SDL_Event* e) -> int {
            if (e->type != SDL_WINDOWEVENT) return 1;
            switch (e->window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                *static_cast<bool*>(resizedFlag) = true;
                return 0;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                return 0;
            default:
                return 1;
            }
        },
        &resized);
    if (resized) updateSize(engine);
    Camera* cam = engine.mainCamera();
    Vec4 c = cam ? cam->backgroundColor : Vec4(0.06f, 0.065f, 0.075f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawW_, drawH_);
    glClearColor(c.x, c.y, c.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    renderer_.windowChanged();
}

void SdlBackend::pumpAudio(Engine& engine) {
    AudioMixer& mixer = engine.mixer();
    if (!audioDevice_) return;
    const std::size_t chunk = scratch_.size() / 2;
    for (;;) {
        std::size_t frames = mixer.drainOutput(scratch_.data(), chunk);
        if (frames == 0) break;
        SDL_LockAudioDevice(audioDevice_);
        ring_.push(scratch_.data(), frames * 2);
        SDL_UnlockAudioDevice(audioDevice_);
        if (frames < chunk) break;
    }
}

void SdlBackend::audioCallback(void* userdata, std::uint8_t* stream, int len) {
    // SDL holds the device lock while it calls this.
    auto* self = static_cast<SdlBackend*>(userdata);
    self->ring_.pop(reinterpret_cast<float*>(stream), std::size_t(len) / sizeof(float));
}

std::string SdlBackend::systemLanguage() const {
    std::string lang = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language && std::strlen(locales[0].language) >= 2) {
            lang.assign(locales[0].language, 2);
            for (char& c : lang)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        SDL_free(locales);
    }
    return lang;
}

std::filesystem::path SdlBackend::dataFolder() const {
    char* p = SDL_GetPrefPath("", "voltikon");
    if (!p) return {};
    std::string s = p;
    SDL_free(p);
    return s;
}

} // namespace voltikon::desktop
