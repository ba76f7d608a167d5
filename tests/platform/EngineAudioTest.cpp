// Audio with the null device: voices still run with game time, so "is playing" ends when the clip does;
// one-shots overlap; clips are shared by path.
#include "EngineKit.h"
#include "voltikon/platform/Dsp.h"
#include "voltikon/platform/Render.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Drives an engine frame by frame and checks what its audio mixer reports and which samples it
// puts out. Both fixtures build an engine in a member and load a scene in SetUp: this one mostly
// asks the sources and the mixer about voices, while MixTest turns the output on and measures
// drained samples. Time passes through frame(), each call worth 1/60 s or 735 stereo frames, so
// clip lengths can be counted in frames. Output has to be enabled before the frames to be
// measured, and drained after them.
struct EngineAudioTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    AudioSource* speaker = nullptr;
    void SetUp() override {
        engine->loadSceneImmediate("Audio");
        speaker = &engine->requireComponent<AudioSource>("Speaker");
    }
    // Rounds up, because a clip that fills a frame only in part still needs that frame. The
    // quarter-second clip has 11025 samples; at 735 a frame that is exactly 15.
    int framesFor(const AudioClip& c) const {
        return static_cast<int>(std::ceil(c.frames / (kAudioSampleRate / 60.0)));
    }
};

TEST_F(EngineAudioTest, ClipsAreSharedByPathAndKnowTheirLength) {
    AudioClipRef a = engine->resources().audioClip("Test/quarter");
    EXPECT_EQ(a, engine->resources().audioClip("Test/quarter"));
    EXPECT_EQ(a, speaker->clip) << "the scene's source got the same clip";
    EXPECT_NE(a, engine->resources().audioClip("Test/second"));
    // The name is the last part of the path, and it is also the key playCount() takes below.
    EXPECT_EQ(a->name, "quarter");
    EXPECT_NEAR(a->length(), 0.25f, 1.0f / kAudioSampleRate);
    EXPECT_NEAR(engine->resources().audioClip("Test/second")->length(), 1.0f, 1.0f / kAudioSampleRate);
}

TEST_F(EngineAudioTest, IsPlayingEndsWhenTheClipEnds) {
    const int n = framesFor(*speaker->clip);
    ASSERT_EQ(n, 15);
    EXPECT_FALSE(speaker->isPlaying());
    const int started = engine->mixer().playCount("quarter");
    speaker->play();
    EXPECT_TRUE(speaker->isPlaying());
    // Starts at 1, so it runs n - 1 = 14 of the 15 frames and leaves the voice in its last one.
    for (int i = 1; i < n; ++i)
        engine->frame();
    EXPECT_TRUE(speaker->isPlaying()) << "one frame of the clip is left";
    engine->frame();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(engine->mixer().playCount("quarter"), started + 1);

    speaker->play();
    for (int i = 0; i < 5; ++i)
        engine->frame();
    // By the check below, 5 + 14 = 19 frames have passed since the first play, more than the
    // clip's 15, so a play() that merely went on would have ended.
    speaker->play(); // starts over
    for (int i = 1; i < n; ++i)
        engine->frame();
    EXPECT_TRUE(speaker->isPlaying());
    speaker->stop();
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(EngineAudioTest, OneShotsOverlapEachOtherAndTheMainVoice) {
    // The scene's Radio already plays since the load, so voices are counted from this baseline and
    // not from zero.
    const int before = engine->mixer().activeVoices();
    AudioClipRef longer = engine->resources().audioClip("Test/second");
    speaker->playOneShot(longer, 0.5f);
    EXPECT_FALSE(speaker->isPlaying()) << "a one-shot is not the main voice";
    EXPECT_TRUE(speaker->isSounding());
    for (int i = 0; i < 10; ++i)
        engine->frame();
    speaker->playOneShot(longer);
    speaker->play();
    EXPECT_EQ(engine->mixer().activeVoices(), before + 3);
    speaker->stop();
    EXPECT_EQ(engine->mixer().activeVoices(), before + 2) << "stop ends the main voice only";
    // The first one-shot has now run 10 + 51 = 61 frames, one more than its 60, while the second
    // is at 51 and still sounds. The next 10 frames take the second to 61 as well.
    for (int i = 0; i < 51; ++i)
        engine->frame();
    EXPECT_EQ(engine->mixer().activeVoices(), before + 1) << "the first one-shot ended by itself";
    for (int i = 0; i < 10; ++i)
        engine->frame();
    EXPECT_FALSE(speaker->isSounding());
    EXPECT_EQ(engine->mixer().playCount("second"), 2);
}

TEST_F(EngineAudioTest, LoopingSourceStartedOnLoadRunsUntilHiddenOrDestroyed) {
    auto& radio = engine->requireComponent<AudioSource>("Radio");
    EXPECT_TRUE(radio.isPlaying()) << "playOnAwake";
    for (int i = 0; i < 100; ++i)
        engine->frame();
    EXPECT_TRUE(radio.isPlaying()) << "loops past its length";
    // Hiding must silence the source at once: no frame runs between this call and the check.
    engine->require("Radio").setActive(false);
    EXPECT_FALSE(radio.isPlaying());
    radio.play();
    EXPECT_FALSE(radio.isPlaying()) << "a hidden source stays silent";
    engine->require("Radio").setActive(true);
    EXPECT_TRUE(radio.isPlaying()) << "playOnAwake again when shown";
    // Taken after Radio is shown again, so it includes Radio's voice. The voice has to go in
    // destroy() itself, since the object is freed later, at the end of a frame.
    const int before = engine->mixer().activeVoices();
    engine->destroy(engine->require("Radio"));
    EXPECT_EQ(engine->mixer().activeVoices(), before - 1);
    engine->frame(); // the source's memory goes; the mixer must not touch it
    engine->frame();
}

TEST_F(EngineAudioTest, MixedLevelFollowsSourceVolumeAndOneShotScale) {
    auto peakOf = [](const std::vector<float>& v) {
        float p = 0;
        for (float x : v)
            p = std::max(p, std::fabs(x));
        return p;
    };
    AudioClipRef clip = speaker->clip;
    // The samples are read directly below, so rendering has to be finished first; voices alone
    // would run without them.
    engine->resources().renderSounds(true);
    engine->resources().waitForSounds();
    ASSERT_TRUE(clip->ready());
    ASSERT_EQ(clip->samples.size(), clip->frames);
    const float clipPeak = peakOf(clip->samples);
    ASSERT_GT(clipPeak, 0.1f);
    // Radio loops in the same scene and would add to the measured peak.
    engine->require("Radio").setActive(false);
    engine->mixer().setOutputEnabled(true);
    speaker->volume = 0.5f;
    speaker->playOneShot(clip, 0.5f);
    std::vector<float> out;
    float buf[2 * 1024];
    // 20 frames outlast the clip's 15, so its peak is in the output wherever it lies.
    for (int i = 0; i < 20; ++i) {
        engine->frame();
        // drainOutput() counts stereo frames, so n of them are 2 * n floats. The loop goes on
        // until it returns 0, which leaves nothing behind for the next frame.
        while (std::size_t n = engine->mixer().drainOutput(buf, 1024))
            out.insert(out.end(), buf, buf + 2 * n);
    }
    EXPECT_EQ(out.size(), 2u * 20u * 735u) << "stereo frames for every frame's game time";
    // Volume times scale, under the master's headroom, give or take the press's own variation of gain.
    const float expected = 0.25f * AudioMixer::kHeadroom * clipPeak;
    // 0.5 volume times 0.5 scale gives the 0.25 above. The two bounds allow 1.6 dB either way, a
    // factor of about 0.83 to 1.20.
    EXPECT_GT(peakOf(out), expected * std::pow(10.0f, -1.6f / 20.0f));
    EXPECT_LT(peakOf(out), expected * std::pow(10.0f, 1.6f / 20.0f));
}

// The mix as a device takes it, with every clip rendered before it plays.
struct MixTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    void SetUp() override {
        // Comes before the load, so that it already holds for the clips the scene brings in.
        engine->resources().renderSoundsAtOnce();
        engine->loadSceneImmediate("Mix");
        engine->mixer().setOutputEnabled(true);
    }
    AudioSource& source(const char* name) { return engine->requireComponent<AudioSource>(name); }
    // Stereo frames of `frames` game frames.
    std::vector<float> run(int frames) {
        // Holds just the frames of this call, as earlier calls drained theirs. Calling run() and
        // dropping the result therefore skips sound: run(10) yields 14700 floats, the next run()
        // starts right after them.
        std::vector<float> out;
        float buf[2 * 1024];
        for (int i = 0; i < frames; ++i) {
            engine->frame();
            while (std::size_t n = engine->mixer().drainOutput(buf, 1024))
                out.insert(out.end(), buf, buf + 2 * n);
        }
        return out;
    }
    // Samples are interleaved, left at even and right at odd places, hence the step of 2 and the
    // division by half the size. {0.3, 0, 0.4, 0} gives sqrt(0.25 / 2), about 0.35, for channel 0.
    // The vector must not be empty.
    static double rms(const std::vector<float>& v, int channel) {
        double sum = 0;
        for (std::size_t i = std::size_t(channel); i < v.size(); i += 2)
            sum += double(v[i]) * v[i];
        return std::sqrt(sum / double(v.size() / 2));
    }
};

TEST_F(MixTest, ManyLoudVoicesStayUnderTheCeilingInTruePeakAndNeverClip) {
    AudioClipRef loud = engine->resources().audioClip("Test/loud");
    for (const char* name : {"Left", "Middle", "Loop1", "Loop2"}) {
        source(name).volume = 1.0f;
        source(name).playOneShot(loud, 1.0f);
        source(name).playOneShot(loud, 1.0f);
    }
    const auto out = run(20);
    // One oversampler per channel, because the values between samples depend on the samples
    // before; feeding both channels to one would invent peaks.
    dsp::Oversampler4 l, r;
    float peak = 0;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        peak = std::max({peak, l.push(out[i]), r.push(out[i + 1])});
    EXPECT_LE(peak, std::pow(10.0f, -1.0f / 20.0f)) << "true peak at most -1 dBTP";
    EXPECT_GT(peak, 0.5f) << "limited, not silenced";
    EXPECT_LT(engine->mixer().takeLimiterGain(), 0.9f) << "two heard full-scale voices need limiting";
}

TEST_F(MixTest, AMachinesSoundComesFromWhereItsPartIsOnTheScreen) {
    const Camera* camera = engine->mainCamera();
    ASSERT_NE(camera, nullptr);
    const float leftX = camera->worldToScreenPoint(engine->require("Left").worldPosition()).x;
    const float middleX = camera->worldToScreenPoint(engine->require("Middle").worldPosition()).x;
    // Compares two booleans: with x at 100 and 300 they are true and false, which differ. They are
    // equal, both false, when the positions coincide, and then the test below would mean nothing.
    ASSERT_NE(leftX<middleX, leftX> middleX) << "the fixture's parts stand apart on the screen";
    source("Left").play();
    auto side = run(10);
    const double l = rms(side, 0), r = rms(side, 1);
    if (leftX < middleX)
        EXPECT_GT(l, r * 1.2) << "a part left of the middle sounds from the left";
    else
        EXPECT_GT(r, l * 1.2) << "a part right of the middle sounds from the right";
    // Gives the first sound time to end and drops its output, so that it does not tilt the
    // measurement of the middle.
    run(20);
    source("Middle").play();
    auto middle = run(10);
    EXPECT_NEAR(rms(middle, 0), rms(middle, 1), 0.02 * rms(middle, 0)) << "the middle sounds from the middle";
}

TEST_F(MixTest, VoicesOfOneClipBeyondTheLimitGoOnUnheard) {
    // Stops all four loops first, so each measurement starts from the same state, and drops two
    // frames before starting the wanted number.
    auto level = [&](int loops) {
        for (const char* name : {"Loop1", "Loop2", "Loop3", "Loop4"})
            source(name).stop();
        run(2);
        const char* names[] = {"Loop1", "Loop2", "Loop3", "Loop4"};
        for (int i = 0; i < loops; ++i)
            source(names[i]).play();
        return rms(run(30), 0);
    };
    // The four-loop run has to come last: its voices are still playing when they are counted
    // below.
    const double two = level(2), four = level(4);
    EXPECT_EQ(engine->mixer().activeVoices(), 4) << "every voice still plays as far as the game can tell";
    EXPECT_TRUE(source("Loop1").isPlaying());
    // Loops start at random points, so two of them add up in power rather than in amplitude.
    EXPECT_LT(four, two * 1.2) << "four copies of one loop sound as loud as the two heard";
}

TEST_F(MixTest, TheMusicStepsBackUnderAJingleAndComesBack) {
    source("Music").play();
    run(10);
    const double before = rms(run(10), 0);
    AudioClipRef jingle = engine->resources().audioClip("Test/jingle");
    source("Loop1").volume = 0.0f; // the jingle itself silent: only the music is measured
    source("Loop1").playOneShot(jingle, 1.0f);
    // Skips the frames in which the music's level is still moving down. The expected -5 dB is a
    // factor of about 0.56.
    run(6);
    const double under = rms(run(10), 0);
    EXPECT_NEAR(20 * std::log10(under / before), -5.0, 0.5);
    run(30); // the jingle ends
    EXPECT_NEAR(rms(run(10), 0), before, 0.05 * before);
}

TEST_F(MixTest, WhatTheOutputSoundsLikeLeavesTheGameUnchanged) {
    // The same plays, listened to or not: voices end in the same frames.
    std::unique_ptr<Engine> silent = makeEngine();
    silent->loadSceneImmediate("Mix");
    for (Engine* e : {engine.get(), silent.get()})
        for (const char* name : {"Left", "Middle", "Loop1"})
            e->requireComponent<AudioSource>(name).playOneShot(e->resources().audioClip("Test/quarter"),
                                                               1.0f);
    // 40 frames go past the 15 of the clip, so the counts are compared while the voices run, when
    // they end and afterwards.
    for (int i = 0; i < 40; ++i) {
        run(1);
        silent->frame();
        ASSERT_EQ(engine->mixer().activeVoices(), silent->mixer().activeVoices()) << "frame " << i;
    }
}

} // namespace
