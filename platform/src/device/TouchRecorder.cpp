/*
 * Queues finger events as they arrive and, before each logic step, sorts them into what that step
 * may do: presses, lifts and back keys in ops_, at most one move, and a carry-over for the next
 * step. The ops and then the move are written to the script and fed to the engine with the values
 * the text parses back to, while frames with nothing to say are only counted.
 */
#include "device/TouchRecorder.h"
#include <algorithm>
#include <cstdio>

namespace voltikon::device {

std::string pixelText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    std::string s = buf;
    // "12.50" -> "12.5", "3.00" -> "3": shorter scripts, same values.
    if (s.find('.') != std::string::npos) {
        // Stops at the point, so "10.00" becomes "10." and then "10", never "1".
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // -0.004 prints as "-0.00" and is trimmed to "-0".
    if (s == "-0") s.assign(1, '0');
    return s;
}

float parsedPixel(const std::string& text) {
    return std::stof(text);
}

void TouchRecorder::begin(const std::string& options, const std::string& prelude) {
    out_ << "#! " << options << "\n";
    out_ << "# Recorded by voltikon --record: the player's fingers, frame by frame (1/60 s each).\n";
    out_ << "# Replay: voltikon-sim --run THIS_FILE (it starts from an empty data folder unless given "
            "--data-dir).\n";
    if (!prelude.empty()) {
        out_ << prelude;
        if (prelude.back() != '\n') out_ << "\n";
        out_ << "# ---- recorded from here\n";
    }
    out_.flush();
}

// Tells what the script holds down so far, which lags the player's hand while a lift is carried
// over.
bool TouchRecorder::isDown(int f) const {
    return std::find(down_.begin(), down_.end(), f) != down_.end();
}

void TouchRecorder::setDown(int f, bool d) {
    auto it = std::find(down_.begin(), down_.end(), f);
    if (d && it == down_.end()) down_.push_back(f);
    if (!d && it != down_.end()) down_.erase(it);
}

// Has to run before a command is written, so that the replay first passes the same number of quiet
// frames.
void TouchRecorder::flushIdle() {
    if (idle_ > 0) out_ << "frames " << idle_ << "\n";
    idle_ = 0;
}

void TouchRecorder::beforeFrame(InputFeed& feed) {
    ++frames_;
    work_.clear();
    // Carried events are older than pending ones; putting them first keeps each finger's order.
    work_.insert(work_.end(), carry_.begin(), carry_.end());
    work_.insert(work_.end(), pending_.begin(), pending_.end());
    carry_.clear();
    pending_.clear();
    ops_.clear();

    int moved = -1;
    Vec2 target(0.0f);
    std::vector<int> deferred;
    auto isDeferred = [&](int f) { return std::find(deferred.begin(), deferred.end(), f) != deferred.end(); };
    auto downOpOf = [&](int f) -> Op* {
        // The finger's newest op decides: after down, up, down, a move is folded into the second
        // down.
        for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
            if (it->finger != f) continue;
            return it->kind == Event::Down ? &*it : nullptr;
        }
        return nullptr;
    };

    for (const Event& e : work_) {
        if (e.kind != Event::Back && isDeferred(e.finger)) {
            carry_.push_back(e); // keeps this finger's events in order
            continue;
        }
        switch (e.kind) {
        case Event::Down:
            if (isDown(e.finger)) break;
            ops_.push_back({Event::Down, e.finger, {}, e.pos});
            setDown(e.finger, true);
            break;
        case Event::Move:
            if (!isDown(e.finger)) break;
            if (Op* d = downOpOf(e.finger)) {
                // Moved before its first frame: it lands where it has got to.
                d->pos = e.pos;
                break;
            }
            // If finger 0 moves to 10,5 and 12,5 and finger 1 then moves, the target is 12,5 and
            // finger 1 waits in carry_.
            if (moved < 0 || moved == e.finger) {
                moved = e.finger;
                target = e.pos;
            } else {
                deferred.push_back(e.finger);
                carry_.push_back(e);
            }
            break;
        case Event::Up:
        case Event::Cancel:
            if (!isDown(e.finger)) break;
            if (moved == e.finger) {
                // Lifting now would lift from where it was before the move; let the move happen first.
                deferred.push_back(e.finger);
                carry_.push_back(e);
                break;
            }
            // Written ahead of this frame's move, even when another finger's move arrived earlier.
            ops_.push_back({e.kind, e.finger, {}, Vec2(0.0f)});
            setDown(e.finger, false);
            break;
        case Event::Back:
            ops_.push_back({Event::Back, -1, {}, Vec2(0.0f)});
            break;
        }
    }

    if (ops_.empty() && moved < 0) {
        ++idle_;
        return;
    }
    flushIdle();
    // Written and fed in the same order, with the numbers the script reader will parse back.
    for (Op& op : ops_) {
        switch (op.kind) {
        case Event::Down: {
            std::string x = pixelText(op.pos.x), y = pixelText(op.pos.y);
            out_ << "down " << op.finger << " " << x << "," << y << "\n";
            feed.fingerDown(op.finger, Vec2(parsedPixel(x), parsedPixel(y)));
            break;
        }
        case Event::Up:
            out_ << "up " << op.finger << "\n";
            feed.fingerUp(op.finger);
            break;
        case Event::Cancel:
            out_ << "cancel " << op.finger << "\n";
            feed.fingerCancel(op.finger);
            break;
        case Event::Back:
            out_ << "back\n";
            feed.backKey();
            break;
        case Event::Move:
            // Never reached through ops_: the frame's one move lives in moved and target.
            break;
        }
    }
    // A move runs its frame; otherwise this frame runs with the next "frames".
    idle_ = moved >= 0 ? 0 : 1;
    if (moved >= 0) {
        // Measured from where the feed has the finger, so rounding does not add up: from 0, a
        // target of 10.006 is fed as 10.01, and a next target of 20.012 gives a delta of 10 and
        // lands on 20.01.
        Vec2 start = feed.position(moved);
        std::string dx = pixelText(target.x - start.x), dy = pixelText(target.y - start.y);
        out_ << "move " << moved << " " << dx << " " << dy << "\n";
        // The replay moves by delta * (1 / 1) from where the finger is.
        Vec2 delta(parsedPixel(dx), parsedPixel(dy));
        feed.fingerMove(moved, start + delta * (1.0f / 1.0f));
    }
    out_.flush();
}

void TouchRecorder::finish() {
    // A second call writes nothing, so the script gets one closing line.
    if (finished_) return;
    finished_ = true;
    flushIdle();
    out_ << "# end of recording: " << frames_ << " frames\n";
    out_.flush();
}

} // namespace voltikon::device
