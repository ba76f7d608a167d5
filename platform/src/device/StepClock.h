#pragma once
// How many fixed logic steps a rendered frame runs. The game steps in fixed 1/60 s, as many as real time
// asks, but at most a few per rendered frame: after a stall the game slows down instead of skipping its
// logic. While the app is in the background its clock stands still, and it does not catch up afterwards.
namespace voltikon::device {

class StepClock {
  public:
    explicit StepClock(double step = 1.0 / 60.0, int maxSteps = 6) : step_(step), maxSteps_(maxSteps) {}
    // now: seconds of real time. Returns the number of steps to run before drawing.
    int advance(double now, bool suspended) {
        if (!started_ || suspended) {
            started_ = !suspended;
            last_ = now;
            owed_ = 0;
            return 0;
        }
        owed_ += now - last_;
        last_ = now;
        int steps = 0;
        // A little slack, so a display whose frames last one step does not alternate between none and two
        // from rounding and jitter; the time borrowed is paid back by the next frames.
        const double slack = step_ * 0.1;
        while (owed_ >= step_ - slack && steps < maxSteps_) {
            owed_ -= step_;
            ++steps;
        }
        if (steps == maxSteps_ && owed_ >= step_) owed_ = 0; // the rest of a stall is not made up
        return steps;
    }
    double owed() const { return owed_; }

  private:
    double step_;
    int maxSteps_;
    double last_ = 0, owed_ = 0;
    bool started_ = false;
};

} // namespace voltikon::device
