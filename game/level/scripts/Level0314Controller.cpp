#include "game/level/scripts/Level0314Controller.h"

#include <algorithm>
#include <cmath>

namespace voltikon::game {

VOLTIKON_LEVEL_SCRIPT(Level0314Controller, LEVEL0314_GADGETS)

void Level0314Controller::describe(ClassBuilder<Level0314Controller>& c) {
    using L = Level0314Controller;
    c.field("done", &L::done).field("heard", &L::heard).field("room", &L::room).field("held", &L::held);
}

bool Level0314Controller::applyRule() {
    if (!placed) {
        // Not at start-up: the faders set their own position then.
        placed = true;
        faderA->phase = 0.0f;
        faderA->instantChange = true;
        faderB->phase = 0.0f;
        faderB->instantChange = true;
        return false;
    }
    const Mix& m = kMixes[std::size_t(done)];
    float toRoom = 0.0f;
    float toPhones = 0.0f;
    // A switch on (its lever towards the meter) sends its fader to the room.
    (routeA->phase ? toRoom : toPhones) += faderA->realPhase;
    (routeB->phase ? toRoom : toPhones) += faderB->realPhase;
    room = std::clamp(toRoom * std::clamp(master->phase, 0.0f, kFullMaster) / kFullMaster * kRoomGain, 0.0f,
                      1.0f);
    vu->phase = room;
    // A small allowance, so that a fader at exactly a quarter lights its lamp.
    heard = std::min(int(std::floor(toPhones * 4.0f + 1e-4f)), int(phones.size()));

    blinkTime = std::fmod(blinkTime + frameTime(), kBlink);
    const bool blinkOn = blinkTime < 0.5f * kBlink;
    const int steady = std::min(heard, m.lamps);
    const int most = std::max(heard, m.lamps);
    for (int i = 0; i < int(phones.size()); ++i)
        phones[std::size_t(i)]->phase = i < steady || (i < most && blinkOn);

    const bool atRest = !faderA->inuse && !faderB->inuse && !master->inUse();
    const bool right = heard == m.lamps && vu->realPhase >= m.low && vu->realPhase <= m.high && atRest;
    held = right ? held + frameTime() : 0.0f;
    if (held >= kHold) {
        tally[std::size_t(done)]->phase = true;
        ++done;
        held = 0.0f;
    }
    if (done < int(kMixes.size())) return false;
    headphones->phase = true;
    return true;
}

} // namespace voltikon::game
