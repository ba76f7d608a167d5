/*
 * Reads the environment inside a function-local static, so variables changed after the first call
 * have no effect.
 */
#include "device/Tunables.h"
#include <cstdlib>

namespace voltikon::device {

namespace {
const char* get(const char* name) {
    return std::getenv(name);
}
} // namespace

const Tunables& tunables() {
    static const Tunables t = [] {
        Tunables r;
        const char* rm = get("VOLTIKON_REDUCED_MOTION");
        // Unset, empty and "0" all mean off here; the three flags below are on once set, even to
        // "0".
        r.reducedMotion = rm && *rm && std::string(rm) != "0";
        r.stats = get("VOLTIKON_STATS") != nullptr;
        r.frameLog = get("VOLTIKON_FRAME_LOG") != nullptr;
        r.alwaysRedraw = get("VOLTIKON_REDRAW") != nullptr;
        if (const char* s = get("VOLTIKON_MOTION_SCALE")) r.motionScale = std::strtof(s, nullptr);
        if (const char* s = get("VOLTIKON_SHOT_HIDE")) r.shotHide = s;
        if (const char* s = get("VOLTIKON_DUMP_PICTURES")) r.dumpPictures = s;
        return r;
    }();
    return t;
}

} // namespace voltikon::device
