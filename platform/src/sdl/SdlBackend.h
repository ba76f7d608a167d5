#pragma once
// The desktop device: an SDL2 window with an OpenGL ES 3.0 context, SDL audio, mouse, touch and keys, and the
// system services the game asks for (language, data folder, links).
#include "device/Fingers.h"
#include "gl/GlRenderer.h"
#include "device/SampleRing.h"
#include "voltikon/platform/Backend.h"
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace voltikon::desktop {

struct WindowConfig {
    int width = 540;
    int height = 960;
    std::string title = "Voltikon";
};

struct FrameTimes {
    double firstPresentAt = -1; // seconds() when the first frame was on screen
    int frames = 0;
    int reducedFrames = 0;                         // drawn at a lower resolution while the camera turned
    float lowestShare = 1.0f, highestShare = 0.0f; // of the resolution, over those frames
    std::array<float, 4096> renderMs{};            // render + swap of each frame (ring), wall clock
    std::array<float, 4096> cpuMs{};               // the same span in CPU time of all the process's threads
};

// SDL2 reports a touch the system cancels as a lift (Android's ACTION_CANCEL comes as a finger up), so the
// platform glue that can tell pushes this event instead: an SDL_TouchFingerEvent (tfinger) whose type is this
// registered event type. A touch cancelled so goes to the engine as Canceled, and what it pressed does not
// act.
std::uint32_t touchCancelEventType();

class SdlBackend final : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, its GL ES 3 context and the renderer, and tries the audio device (the game runs
    // silent without one). False with the reason when there is no usable GL ES 3 context.
    bool open(const WindowConfig& cfg, std::string& error);
    // Screen size, links and audio output of the engine follow this window from now on.
    void connect(Engine& engine);
    // With an audio device, the engine's sounds are rendered from now on (on a worker thread); until then
    // they play as silence of their length. Started after the first frame is up: on a machine of two cores
    // the songs' rendering took a third of the processor from the first frame.
    void startRenderingSounds(Engine& engine);

    bool pollEvents(Engine& engine) override;
    void present(Engine& engine) override;
    // Shows the scene camera's background colour at once, before the first real frame: a software renderer
    // compiles each shader on first use, which holds the first real frame back by a good fraction of a
    // second.
    void presentBackground(Engine& engine);
    double seconds() override;
    bool suspended() override { return suspended_; }
    // Sleeps until an event comes (at most the timeout) while nothing needs drawing.
    void waitForEvents(int timeoutMs);
    void idle() override { waitForEvents(100); }

    // The system's preferred language as a two-letter code ("en" when it says nothing).
    std::string systemLanguage() const override;
    // SDL's per-user folder for the app (empty when SDL has none).
    std::filesystem::path dataFolder() const override;
    void openLink(const std::string& url) override;
    // What a link opens: one with a scheme as it is, one without (a page of the content, content/pages/,
    // and its section) as a file address on the disk, so it works offline.
    static std::string linkTarget(const std::filesystem::path& contentDir, const std::string& link);
    // True for drivers without a screen (offscreen, dummy): nobody is there to see a browser open.
    bool headless() const { return headless_; }

    device::PointerFingers& fingers() { return fingers_; }
    // Where input goes; nullptr: straight into the engine's feed.
    void setSink(device::FingerSink* sink);
    // Keeps the engine's screen at its size (a recording must replay at the size it was made).
    void lockSize(bool lock);
    // Paces presenting to 60 frames a second when the display does not (no vsync); off: as fast as it goes.
    void setPaced(bool paced) { paced_ = paced; }
    // Writes the next presented frame to a PNG file; see screenshotWritten().
    void captureNextFrame(const std::string& pngPath) { capturePath_ = pngPath; }
    bool screenshotWritten() const { return screenshotOk_; }
    // Waits for the GPU after each frame, so frame times measure the drawing too (software renderers).
    void setMeasure(bool m) { measure_ = m; }
    void setFrameLog(bool on) { frameLog_ = on; }
    const FrameTimes& frameTimes() const { return times_; }
    gfx::GlRenderer& renderer() { return renderer_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    std::string rendererName() const;
    // The window is closing: with VOLTIKON_STATS set, the time from here to the process's end is told on
    // stderr at exit. Closing the window calls it; so may a program that ends for another reason.
    void noteClosing();
    // The program is ending: the window goes from the screen and the sound stops, at once. The window, the
    // GL context and the audio device stay with this object for its destructor, or for the process's end to
    // reclaim (which does not wait for SDL's audio thread, as closing the device does).
    void leave();

  private:
    std::filesystem::path contentDir_; // where a link to a page of the content is found
    bool keepBackBuffer();
    void updateSize(Engine& engine);
    void pumpAudio(Engine& engine);
    Vec2 toScreen(int x, int y) const;
    static void audioCallback(void* self, std::uint8_t* stream, int len);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    gfx::GlRenderer renderer_;
    bool sdlUp_ = false;
    bool headless_ = false;
    bool suspended_ = false;
    bool minimised_ = false, background_ = false;
    bool paced_ = true;
    bool vsync_ = false;
    bool sizeLocked_ = false;
    bool measure_ = false;
    bool frameLog_ = false;
    int winW_ = 0, winH_ = 0, drawW_ = 0, drawH_ = 0;
    double lastPresent_ = 0;
    double refreshInterval_ = 1.0 / 60.0;
    int fastFrames_ = 0; // frames since vsyncCheckStart_
    double vsyncCheckStart_ = 0;
    std::string capturePath_;
    bool screenshotOk_ = false;
    std::vector<std::uint8_t> pixels_;
    FrameTimes times_;

    device::PointerFingers fingers_;
    std::unique_ptr<device::FeedSink> feedSink_;
    device::FingerSink* sink_ = nullptr;

    // Audio: the main thread moves mixed samples from the engine's mixer into this ring; the device's
    // callback takes them out.
    std::uint32_t audioDevice_ = 0;
    device::SampleRing ring_;
    std::array<float, 4096> scratch_{};
};

} // namespace voltikon::desktop
