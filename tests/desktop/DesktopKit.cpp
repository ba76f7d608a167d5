/*
 * Opens one window on first request and keeps it for the whole run, so engines booted one after
 * another draw through the same backend. A test boots an engine, draws a frame, which is rendered
 * and read back into memory, and passes frames to the comparing functions. Without a window,
 * booting still works and drawing gives an empty frame.
 */
#include "DesktopKit.h"
#include "device/Png.h"
#include <algorithm>
#include <cmath>
#include <set>

namespace voltikon::dkit {

namespace {
std::unique_ptr<desktop::SdlBackend> gBackend;
// Stays true after a failure, so opening is tried once and later calls repeat the stored reason.
bool gTried = false;
std::string gWhy;
} // namespace

desktop::SdlBackend* window(std::string* why) {
    if (!gTried) {
        gTried = true;
        auto b = std::make_unique<desktop::SdlBackend>();
        desktop::WindowConfig cfg;
        cfg.title = "voltikon tests";
        if (b->open(cfg, gWhy)) {
            b->setPaced(false);
            gBackend = std::move(b);
        }
    }
    if (!gBackend && why) *why = gWhy;
    return gBackend.get();
}

// gTried is left set, so window() gives nullptr from here on and does not open a second window.
void closeDesktop() {
    gBackend.reset();
}

std::filesystem::path shotsDir() {
    std::filesystem::path p = VOLTIKON_DESKTOP_SHOTS;
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path fixtureContent() {
    return std::filesystem::path(VOLTIKON_TESTS_DIR) / "fixtures/content/desktop";
}

Frame draw(Engine& engine, const std::string& name) {
    desktop::SdlBackend* b = window();
    Frame f;
    if (!b) return f;
    const Screen& s = engine.screen();
    b->renderer().render(engine, s.width, s.height, b->fingers().markers());
    f.width = s.width;
    f.height = s.height;
    b->renderer().readPixels(f.width, f.height, f.rgba);
    if (!name.empty())
        device::writePngBottomUp((shotsDir() / (name + ".png")).string(), f.width, f.height, f.rgba);
    return f;
}

int colourCount(const Frame& f) {
    std::set<std::uint32_t> colours;
    // Each channel loses its low 3 bits, so 200 and 207 both become 25 and count as one colour.
    for (std::size_t i = 0; i + 3 < f.rgba.size(); i += 4)
        colours.insert((std::uint32_t(f.rgba[i] >> 3) << 10) | (std::uint32_t(f.rgba[i + 1] >> 3) << 5) |
                       std::uint32_t(f.rgba[i + 2] >> 3));
    return int(colours.size());
}

double regionDifference(const Frame& a, const Frame& b, Vec2 c, int r) {
    double sum = 0;
    int n = 0;
    for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
        for (int x = int(c.x) - r; x <= int(c.x) + r; ++x) {
            // Pixels outside the frame are left out of the mean. The bounds are those of a, so b
            // must be at least as large.
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            for (int k = 0; k < 3; ++k)
                sum += std::abs(int(a.at(x, y)[k]) - int(b.at(x, y)[k]));
            n += 3;
        }
    return n ? sum / n : 0.0;
}

double changedShare(const Frame& a, const Frame& b) {
    // Frames of different sizes, or empty ones, count as wholly changed.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 1.0;
    std::size_t changed = 0, total = a.rgba.size() / 4;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
        // The three channel differences are summed: 8 in each gives 24 and is ignored, 25 counts.
        if (d > 24) ++changed;
    }
    return double(changed) / double(total);
}

Booted boot(const std::string& scene, const std::filesystem::path& content) {
    app::Options o;
    o.width = 540;
    o.height = 960;
    if (!content.empty()) o.contentDir = content.string();
    Booted b;
    b.host = std::make_unique<app::Host>(o);
    // The backend is connected and the size set before the scene boots.
    if (auto* d = window()) d->connect(b.engine());
    b.engine().screen().setSize(540, 960);
    b.host->boot(scene);
    return b;
}

} // namespace voltikon::dkit
