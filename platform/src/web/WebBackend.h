#pragma once
// The browser device: WebGL2 on the page's canvas, touches, mouse and keys through html5.h, Web Audio fed
// from the engine's mixer, and the page's services (language, safe area, links, saved files in IndexedDB).
#include "device/Fingers.h"
#include "gl/GlRenderer.h"
#include "voltikon/platform/Backend.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace voltikon::web {

class WebBackend final : public Backend {
  public:
    // Largest canvas the frame is drawn at, in pixels: beyond it the devicePixelRatio is not followed all
    // the way (a phone at ratio 3 would otherwise draw five times the pixels of a 1080p frame).
    static constexpr double kMaxPixels = 1080.0 * 1920.0;

    // Makes the WebGL2 context on #canvas and the renderer. False with the reason when there is none.
    bool open(std::string& error);
    // Input, screen size and services go to this engine from now on.
    void connect(Engine& engine);

    bool pollEvents(Engine& engine) override;
    void present(Engine& engine) override;
    double seconds() override;
    bool suspended() override { return hidden_; }
    std::string systemLanguage() const override;
    std::filesystem::path dataFolder() const override { return "/data"; }
    void fileSaved(const std::filesystem::path& file) override;
    void openLink(const std::string& url) override;
    void vibrate(std::span<const int> pattern) override;
    void quit() override;

    // Canvas pixels per CSS pixel.
    double scale() const { return scale_; }
    gfx::GlRenderer& renderer() { return *renderer_; }
    // The WebGL context came back after the browser took it away: every GL object is made again, from what
    // the engine holds, and the next frame is drawn whole. False with the reason when that fails.
    bool contextRestored(std::string& error);

    // Called from the page's event handlers.
    void touch(int kind, long id, double cssX, double cssY);
    void mouse(int kind, double cssX, double cssY);
    void setHidden(bool h) { hidden_ = h; }
    void backKey() { backPending_ = true; }
    // Where touches, the mouse and the back key go: the engine's feed, or a recorder that feeds it.
    void setSink(device::FingerSink* s) { customSink_ = s; }

  private:
    Vec2 toPixels(double cssX, double cssY) const;
    int fingerOf(long touchId, bool create);
    void resize(Engine& engine);
    void pumpAudio(Engine& engine);
    device::FingerSink& sink() { return customSink_ ? *customSink_ : *feedSink_; }

    Engine* engine_ = nullptr;
    std::unique_ptr<gfx::GlRenderer> renderer_ = std::make_unique<gfx::GlRenderer>();
    std::intptr_t context_ = 0;
    double cssW_ = 0, cssH_ = 0, scale_ = 1;
    int drawW_ = 0, drawH_ = 0;
    bool hidden_ = false;
    bool backPending_ = false;
    bool mouseDown_ = false;
    std::unique_ptr<device::FingerSink> feedSink_;
    device::FingerSink* customSink_ = nullptr;
    std::vector<std::pair<long, int>> touches_; // browser touch identifier -> engine finger
    std::array<float, 4096> scratch_{};
};

} // namespace voltikon::web
