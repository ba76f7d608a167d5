// Audio with the null device: voices still run with game time, so "is playing" ends when the clip does;
// one-shots overlap; clips are shared by path.
#include "EngineKit.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace voltikon;
using namespace voltikon::enginetest;

namespace {

// Each test gets its own fixture and so its own engine and mixer. The speaker pointer refers to a
// component of the loaded scene, so it must be fetched again if a test ever loads another scene.
struct EngineAudioTest : ::testing::Test {
    std::unique_ptr<Engine> engine = makeEngine();
    AudioSource* speaker = nullptr;
    void SetUp() override {
        engine->loadSceneImmediate("Audio");
        speaker = &engine->requireComponent<AudioSource>("Speaker");
    }
    // Rounds up, because a clip that ends partway through a game frame still occupies that frame.
    // Dividing by 60.0 keeps the arithmetic in floating point: at 735 samples per game frame, an
    // 11025-sample clip gives exactly 15.
    int framesFor(const AudioClip& c) const {
        return static_cast<int>(std::ceil(c.frames / (kAudioSampleRate / 60.0)));
    }
};

TEST_F(EngineAudioTest, ClipsAreSharedByPathAndKnowTheirLength) {
    AudioClipRef a = engine->resources().audioClip("Test/quarter");
    EXPECT_EQ(a, engine->resources().audioClip("Test/quarter"));
    EXPECT_EQ(a, speaker->clip) << "the scene's source got the same clip";
    EXPECT_NE(a, engine->resources().audioClip("Test/second"));
    EXPECT_EQ(a->name, "quarter");
    // The tolerance is one sample, since a length in seconds can only be as exact as a whole
    // number of samples.
    EXPECT_NEAR(a->length(), 0.25f, 1.0f / kAudioSampleRate);
    EXPECT_NEAR(engine->resources().audioClip("Test/second")->length(), 1.0f, 1.0f / kAudioSampleRate);
}

TEST_F(EngineAudioTest, IsPlayingEndsWhenTheClipEnds) {
    const int n = framesFor(*speaker->clip);
    ASSERT_EQ(n, 15);
    EXPECT_FALSE(speaker->isPlaying());
    // The count is taken as a baseline, so plays made while the scene loaded do not affect the
    // check below.
    const int started = engine->mixer().playCount("quarter");
    speaker->play();
    EXPECT_TRUE(speaker->isPlaying());
    // Starting at 1 runs n - 1 = 14 frames, which uses 14 * 735 = 10290 of the 11025 samples and
    // leaves exactly one frame to play.
    for (int i = 1; i < n; ++i)
        engine->frame();
    EXPECT_TRUE(speaker->isPlaying()) << "one frame of the clip is left";
    engine->frame();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_EQ(engine->mixer().playCount("quarter"), started + 1);

    speaker->play();
    for (int i = 0; i < 5; ++i)
        engine->frame();
    speaker->play(); // starts over
    // With the 5 frames above, this makes 19 frames since the first play, more than the clip's 15.
    // The source can still be playing only if the second play went back to the beginning.
    for (int i = 1; i < n; ++i)
        engine->frame();
    EXPECT_TRUE(speaker->isPlaying());
    speaker->stop();
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(EngineAudioTest, OneShotsOverlapEachOtherAndTheMainVoice) {
    // The radio's looping voice is already running after the load, so the counts below are
    // relative to this value.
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
    // The first one-shot has now had 10 + 51 = 61 frames and its clip lasts 60, so it has ended.
    // The second began 10 frames later, has had 51 and still sounds.
    for (int i = 0; i < 51; ++i)
        engine->frame();
    EXPECT_EQ(engine->mixer().activeVoices(), before + 1) << "the first one-shot ended by itself";
    // This brings the second one-shot to 61 frames as well, so nothing of the speaker is left.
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
    engine->require("Radio").setActive(false);
    EXPECT_FALSE(radio.isPlaying());
    radio.play();
    EXPECT_FALSE(radio.isPlaying()) << "a hidden source stays silent";
    engine->require("Radio").setActive(true);
    EXPECT_TRUE(radio.isPlaying()) << "playOnAwake again when shown";
    // Counted after the radio was shown again, so its voice is included and destroying it must
    // lower the count by one at once, before another frame runs.
    const int before = engine->mixer().activeVoices();
    engine->destroy(engine->require("Radio"));
    EXPECT_EQ(engine->mixer().activeVoices(), before - 1);
    engine->frame(); // the source's memory goes; the mixer must not touch it
    engine->frame();
}

TEST_F(EngineAudioTest, MixedLevelFollowsSourceVolumeAndOneShotScale) {
    // Gives the largest absolute sample, so negative swings count too; an empty buffer gives 0.
    auto peakOf = [](const std::vector<float>& v) {
        float p = 0;
        for (float x : v)
            p = std::max(p, std::fabs(x));
        return p;
    };
    AudioClipRef clip = speaker->clip;
    engine->resources().renderSounds(true);
    // The samples are read directly below, so the test has to wait for rendering to finish first.
    engine->resources().waitForSounds();
    ASSERT_TRUE(clip->ready());
    // One float per frame means the clip is mono, while the mixer output further down holds two
    // floats per frame.
    ASSERT_EQ(clip->samples.size(), clip->frames);
    const float clipPeak = peakOf(clip->samples);
    // Rules out a silent clip, for which the level comparison at the end would hold at any volume.
    ASSERT_GT(clipPeak, 0.1f);
    // The radio must be silent, or its loop would be mixed into the peak that is measured.
    engine->require("Radio").setActive(false);
    engine->mixer().setOutputEnabled(true);
    // The two factors multiply: a source volume of 0.5 times a one-shot scale of 0.5 gives the
    // 0.25 expected of the peak.
    speaker->volume = 0.5f;
    speaker->playOneShot(clip, 0.5f);
    std::vector<float> out;
    float buf[2 * 1024];
    for (int i = 0; i < 20; ++i) {
        engine->frame();
        // The count returned is in stereo frames, so n frames fill 2 * n floats. Draining goes on
        // until it returns 0, so nothing is left over for the next game frame.
        while (std::size_t n = engine->mixer().drainOutput(buf, 1024))
            out.insert(out.end(), buf, buf + 2 * n);
    }
    // The 20 frames outlast the 15-frame clip, so the output must keep coming as silence after the
    // voice ends: 2 * 20 * 735 = 29400 floats.
    EXPECT_EQ(out.size(), 2u * 20u * 735u) << "stereo frames for every frame's game time";
    EXPECT_NEAR(peakOf(out), 0.25f * clipPeak, 1e-4f);
}

} // namespace
