#pragma once
// Writes what the player's fingers do as a scenario script that voltikon-sim --run replays frame for frame.
//
// The script language moves one finger per frame ("move" runs the frame), and lifts a finger where it last
// was. So the recorder does not pass the player's input on as it comes: before each logic step it decides
// what the script can say for that frame, feeds exactly that to the engine and writes it. What the script
// cannot say in this frame (a second finger moving, a finger lifting in the frame it moved) waits for the
// next one. The live game therefore sees what the replay will see.
#include "device/Fingers.h"
#include <ostream>
#include <string>
#include <vector>

namespace voltikon::device {

class TouchRecorder final : public FingerSink {
  public:
    explicit TouchRecorder(std::ostream& out) : out_(out) {}
    // The runner options ("--scene Level0103 --screen 540x960 ...") and lines to replay first (a script the
    // recording continued from).
    void begin(const std::string& options, const std::string& prelude = {});

    void fingerDown(int finger, Vec2 pos) override { pending_.push_back({Event::Down, finger, pos}); }
    void fingerMove(int finger, Vec2 pos) override { pending_.push_back({Event::Move, finger, pos}); }
    void fingerUp(int finger) override { pending_.push_back({Event::Up, finger, Vec2(0.0f)}); }
    void fingerCancel(int finger) override { pending_.push_back({Event::Cancel, finger, Vec2(0.0f)}); }
    void backKey() override { pending_.push_back({Event::Back, -1, Vec2(0.0f)}); }

    // Before each logic step: feeds the step's input to the engine and writes its commands.
    void beforeFrame(InputFeed& feed);
    // Writes the frames that ran since the last input, so the replay ends where the recording did.
    void finish();
    int framesRecorded() const { return frames_; }
    // Frames run since the last line written, which the next input (or finish) will write as "frames N".
    int idleFrames() const { return idle_; }

  private:
    struct Event {
        enum Kind { Down, Move, Up, Cancel, Back } kind;
        int finger;
        Vec2 pos;
    };
    struct Op {
        Event::Kind kind;
        int finger;
        std::string text;
        Vec2 pos;
    };
    bool isDown(int finger) const;
    void setDown(int finger, bool down);
    void flushIdle();

    std::ostream& out_;
    std::vector<Event> pending_, carry_, work_;
    std::vector<Op> ops_;
    std::vector<int> down_;
    int idle_ = 0;
    int frames_ = 0;
    bool finished_ = false;
};

// Pixel text as the scenario reader takes it, and the value the reader will get back from it.
std::string pixelText(float v);
float parsedPixel(const std::string& text);

} // namespace voltikon::device
