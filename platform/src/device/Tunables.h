#pragma once
// Every environment variable the programs read, read here once at the first call. They are for measuring
// and testing, but for the first, which stands for the system's own setting natively; game code never sees
// them.
//
//   VOLTIKON_REDUCED_MOTION  the desktop game holds its decorative effects still (ripples, pulsing glows),
//                            as the browser does under prefers-reduced-motion
//
//   VOLTIKON_STATS         the desktop game prints its frame times, start-up and memory at the end, and how
//                          long the process took to be gone once the window closed
//   VOLTIKON_FRAME_LOG     the desktop game prints one line per drawn frame
//   VOLTIKON_REDRAW        the 3D picture is drawn again every frame (the full cost of a frame)
//   VOLTIKON_MOTION_SCALE  turns are drawn at this fixed share of the resolution (1: sharp), whatever they
//                          cost
//   VOLTIKON_SHOT_HIDE     a --screenshot leaves out the object of this name (for testing picture
//                          comparisons)
//   VOLTIKON_DUMP_PICTURES the picture tests write what they drew into this folder
//
// Read elsewhere, because those programs link nothing of the engine: VOLTIKON_SAVE_SEED_DIR (the save-file
// fuzzer writes its seed files there) and VOLTIKON_JOBS (the scripts' build parallelism).
#include <optional>
#include <string>

namespace voltikon::device {

struct Tunables {
    bool reducedMotion = false;
    bool stats = false;
    bool frameLog = false;
    bool alwaysRedraw = false;
    std::optional<float> motionScale;
    std::string shotHide;
    std::string dumpPictures;
};

const Tunables& tunables();

} // namespace voltikon::device
