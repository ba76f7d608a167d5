/*
 * Runs a step machine on phase: choose a number, play random digits, show the number, wait for the
 * switches to match, then start again. The steps are consecutive ifs, so one call can go from the
 * last random digit straight to the answer check, while a match waits for the next call to choose
 * again. Clearing the switches runs alongside on its own timer, and level drives the main lamps.
 */
#include "game/level/scripts/Level0116Controller.h"

namespace voltikon::game {

namespace {

constexpr int kIntroDigits = 20;
constexpr float kIntroStep = 0.1f;
constexpr float kClearDelay = 1.0f;

// Segments lit for each digit, one bit per segment (bit 0 is segment 1).
constexpr int seg(int s) {
    return 1 << (s - 1);
}
constexpr int kDigits[10] = {
    seg(1) | seg(3) | seg(4) | seg(5) | seg(6) | seg(7),          // 0
    seg(5) | seg(7),                                              // 1
    seg(1) | seg(2) | seg(3) | seg(5) | seg(6),                   // 2
    seg(1) | seg(2) | seg(3) | seg(5) | seg(7),                   // 3
    seg(2) | seg(4) | seg(5) | seg(7),                            // 4
    seg(1) | seg(2) | seg(3) | seg(4) | seg(7),                   // 5
    seg(1) | seg(2) | seg(3) | seg(4) | seg(6) | seg(7),          // 6
    seg(1) | seg(5) | seg(7),                                     // 7
    seg(1) | seg(2) | seg(3) | seg(4) | seg(5) | seg(6) | seg(7), // 8
    seg(1) | seg(2) | seg(3) | seg(4) | seg(5) | seg(7),          // 9
};

// A single switch alone is never the answer.
bool isPowerOfTwo(int n) {
    return n == 1 || n == 2 || n == 4 || n == 8;
}

} // namespace

VOLTIKON_LEVEL_SCRIPT(Level0116Controller, LEVEL0116_GADGETS)

void Level0116Controller::describe(ClassBuilder<Level0116Controller>& c) {
    using L = Level0116Controller;
    c.field("level", &L::level, voltikon::Traced)
        .field("number", &L::number, voltikon::Traced)
        .field("exnumber1", &L::exnumber1, voltikon::Traced)
        .field("exnumber2", &L::exnumber2, voltikon::Traced)
        .field("intro", &L::intro, voltikon::Traced)
        .field("phase", &L::phase, voltikon::Traced)
        .field("waitStart", &L::waitStart)
        .field("clear", &L::clear, voltikon::Traced)
        .field("clearStart", &L::clearStart);
}

void Level0116Controller::show(int x) {
    const int lit = (x >= 0 && x <= 9) ? kDigits[x] : 0;
    // Bit s belongs to segments[s], and all lamps are rewritten, so the previous digit needs no
    // clearing. Digit 1 is 16 + 64 = 80, bits 4 and 6, which lights segments[4] and segments[6].
    for (std::size_t s = 0; s < segments.size(); ++s)
        for (const auto& lamp : segments[s])
            lamp->phase = (lit & (1 << s)) != 0;
}

int Level0116Controller::switchValue() const {
    return (switch1->phase ? 8 : 0) + (switch2->phase ? 4 : 0) + (switch3->phase ? 2 : 0) +
           (switch4->phase ? 1 : 0);
}

bool Level0116Controller::applyRule() {
    // The switches go off about one second after a match, well before the next answer check,
    // because the intro between them takes at least 20 steps of 0.1 seconds, or 2 seconds.
    if (clear && now() > clearStart + kClearDelay) {
        switch1->phase = false;
        switch2->phase = false;
        switch3->phase = false;
        switch4->phase = false;
        clear = false;
    }
    // Each step runs on the step number as it stands, so one frame can run several.
    if (phase == 0) {
        // number still holds the last answer here, so copying it makes the loop below draw a new
        // one. On the first run number and both exnumbers are 0, which forces a draw too.
        if (level == 1) exnumber1 = number;
        if (level == 2) exnumber2 = number;
        // Only 3, 5, 6 and 7 pass, and none of them twice in one play.
        while (number == exnumber1 || number == exnumber2 || isPowerOfTwo(number))
            number = engine().random().range(1, 9);
        intro = 0;
        phase = 1;
        waitStart = now();
    }
    if (phase == 1) {
        // At most one digit is drawn per call and the wait restarts from now, so slow frames
        // lengthen the intro rather than skip digits.
        if (now() > waitStart + kIntroStep && intro < kIntroDigits) {
            show(engine().random().range(0, 9)); // never a 9
            ++intro;
            waitStart = now();
        }
        if (intro == kIntroDigits) phase = 2;
    }
    // Replaces the twentieth random digit in the same call that drew it.
    if (phase == 2) {
        show(number);
        phase = 3;
    }
    // No confirming press is needed: the total counts as soon as it is right, such as switch2 and
    // switch3 on for 4 + 2 = 6.
    if (phase == 3 && switchValue() == number) {
        clear = true;
        clearStart = now();
        phase = 0;
        ++level;
    }
    // These lines only turn lamps on, so the earlier ones stay lit as level grows.
    if (level == 1) led1->phase = true;
    if (level == 2) led2->phase = true;
    if (level == 3) led3->phase = true;
    return led1->phase && led2->phase && led3->phase;
}

} // namespace voltikon::game
