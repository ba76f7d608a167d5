// The music and effect players over the frames of a run: fades, the instant switch, volume write-back.

#include "game/state/BootHarness.h"

#include <gtest/gtest.h>

namespace voltikon::game {
namespace {

using testing::Boot;
using testing::TempDataDir;

constexpr int kFramesPerSecond = 60; // the engine's default step

// Tests set the song or volume on run.music(), step frames and read the music source. dir stands
// before run because Boot is built from it; members are destroyed in reverse order, so the folder
// object outlasts the run.
struct MusicRun : ::testing::Test {
    TempDataDir dir;
    Boot run{dir};

    AudioClipRef song(const std::string& path) { return run.engine->resources().audioClip(path); }
    AudioClipRef menuSong() { return song("Musics/voltikon_mainmenu"); }
    AudioClipRef inGameSong() { return song("Musics/voltikon_ingame_01"); }
    float volume() { return run.musicSource().volume; }
    // Frames until the music source plays `clip`, at most `limit`; -1 when it never does.
    int framesUntilPlaying(const AudioClipRef& clip, int limit) {
        // Steps before looking, so 1 means the very next frame. The clip is compared by identity,
        // which works because the same path gives the same clip.
        for (int i = 1; i <= limit; ++i) {
            run.frames(1);
            if (run.musicSource().clip == clip && run.musicSource().isPlaying()) return i;
        }
        return -1;
    }
    // Frames until the source is at the music volume, at most `limit`; -1 when it never is.
    int framesUntilFull(int limit) {
        for (int i = 1; i <= limit; ++i) {
            run.frames(1);
            // An exact float comparison is enough because the fade ends on musicVolume itself, not
            // merely near it. A source already at full volume gives 1, not 0.
            if (volume() == run.music().musicVolume) return i;
        }
        return -1;
    }
    // Menu song selected in the first frame (as the menu does at its start-up) and faded in.
    void menuPlaying() {
        // The song is set after the objects are made but before the first frame, so the fade
        // counts from that frame.
        run.engine->instantiate("Persistent");
        run.music().actualSong = menuSong();
        run.frames(1);
        ASSERT_GT(framesUntilFull(2 * kFramesPerSecond), 0);
    }
};

TEST_F(MusicRun, PlaysNothingUntilASongIsSelected) {
    run.start();
    run.frames(10);
    EXPECT_FALSE(run.musicSource().isPlaying());
    EXPECT_EQ(run.engine->mixer().activeVoices(), 0);
    EXPECT_EQ(run.music().musicVolume, 0.3f);
    EXPECT_TRUE(run.musicSource().loop);
}

TEST_F(MusicRun, FirstSongFadesInOverOneSecond) {
    run.engine->instantiate("Persistent");
    run.music().actualSong = menuSong();
    run.frames(1);
    EXPECT_TRUE(run.musicSource().isPlaying());
    EXPECT_EQ(run.musicSource().clip, menuSong());
    // Sixty single-precision steps of 0.005 land a hair short of 0.3; the sixty-first settles it.
    const int frames = 1 + framesUntilFull(2 * kFramesPerSecond);
    // The leading 1 counts the frame already stepped above, so 61 means that frame and 60 more.
    EXPECT_GE(frames, kFramesPerSecond);
    EXPECT_LE(frames, kFramesPerSecond + 1);
    EXPECT_EQ(volume(), 0.3f);
}

TEST_F(MusicRun, ANewSongFadesTheOldOneOutThenFadesIn) {
    menuPlaying();
    run.music().actualSong = inGameSong();
    const int fadeOut = framesUntilPlaying(inGameSong(), 3 * kFramesPerSecond);
    EXPECT_GE(fadeOut, kFramesPerSecond);
    EXPECT_LE(fadeOut, kFramesPerSecond + 2);
    // Less than two steps of 0.005: the new song starts near silence and may already have taken
    // its first step up.
    EXPECT_LT(volume(), 0.01f);
    EXPECT_GE(volume(), 0.0f) << "the fade-out stops at silence";
    const int fadeIn = framesUntilFull(3 * kFramesPerSecond);
    // Two frames short of a full second are allowed, since the fade-in may begin in the frame of
    // the swap.
    EXPECT_GE(fadeIn, kFramesPerSecond - 2);
    EXPECT_LE(fadeIn, kFramesPerSecond + 1);
    EXPECT_EQ(run.engine->mixer().playCount("voltikon_ingame_01"), 1);
}

TEST_F(MusicRun, SelectingTheCurrentSongChangesNothing) {
    menuPlaying();
    run.music().actualSong = menuSong();
    run.frames(10);
    EXPECT_EQ(volume(), 0.3f);
    EXPECT_EQ(run.engine->mixer().playCount("voltikon_mainmenu"), 1);
}

// The in-game song runs for its length in seconds times 60 frames, plus two against rounding, on
// top of the fade-in already played. The move to the menu song then swaps clips in one frame at
// unchanged volume, while the move back fades.
TEST_F(MusicRun, AfterTheInGameSongsLengthTheSwitchToTheMenuIsInstant) {
    menuPlaying();
    run.music().actualSong = inGameSong();
    ASSERT_GT(framesUntilPlaying(inGameSong(), 3 * kFramesPerSecond), 0);
    ASSERT_GT(framesUntilFull(3 * kFramesPerSecond), 0);
    // Let it play for longer than its own length.
    run.frames(static_cast<int>(inGameSong()->length() * kFramesPerSecond) + 2);
    EXPECT_EQ(run.engine->mixer().playCount("voltikon_ingame_01"), 1)
        << "re-selecting it does not restart it";
    run.music().actualSong = menuSong();
    run.frames(1);
    EXPECT_EQ(run.musicSource().clip, menuSong());
    EXPECT_TRUE(run.musicSource().isPlaying());
    EXPECT_EQ(volume(), 0.3f) << "the new song starts at the current volume";

    // The next switch fades again.
    run.music().actualSong = inGameSong();
    run.frames(1);
    // The old clip still on the source with the volume already lower tells a fade from an instant
    // swap after a single frame.
    EXPECT_EQ(run.musicSource().clip, menuSong());
    EXPECT_LT(volume(), 0.3f);
}

TEST_F(MusicRun, BeforeTheInGameSongsLengthTheSwitchFades) {
    menuPlaying();
    run.music().actualSong = inGameSong();
    ASSERT_GT(framesUntilPlaying(inGameSong(), 3 * kFramesPerSecond), 0);
    // Three seconds cover the one-second fade-in yet stay under the song's length, which the sound
    // list test holds above five seconds.
    run.frames(kFramesPerSecond * 3);
    run.music().actualSong = menuSong();
    run.frames(1);
    EXPECT_EQ(run.musicSource().clip, inGameSong());
    EXPECT_LT(volume(), 0.3f);
}

TEST_F(MusicRun, AVolumeChangeTakesEffectInItsFrameAndReachesTheGameState) {
    menuPlaying();
    run.music().musicVolume = 0.8f;
    run.frames(1);
    EXPECT_EQ(volume(), 0.8f);
    EXPECT_EQ(run.state().actualMusicVolume, 0.8f);
    // Lowering it is as immediate.
    run.music().musicVolume = 0.1f;
    run.frames(1);
    EXPECT_EQ(volume(), 0.1f);
    EXPECT_EQ(run.state().actualMusicVolume, 0.1f);
}

TEST_F(MusicRun, AtVolumeZeroASwitchHappensInTheNextFrame) {
    menuPlaying();
    run.music().musicVolume = 0.0f;
    run.frames(1);
    run.music().actualSong = inGameSong();
    // At volume zero there is nothing to fade out, so the swap takes one frame instead of about
    // sixty.
    EXPECT_EQ(framesUntilPlaying(inGameSong(), 3), 1);
    run.frames(5);
    // The fade-in aims at musicVolume, which is 0 here, so the new song stays silent.
    EXPECT_EQ(volume(), 0.0f);
}

TEST(MusicStart, TakesTheVolumeOfAValidSaveFile) {
    TempDataDir dir;
    SaveData d = defaultSettings(0);
    d.actualMusicVolume = 0.6f;
    // The file is in place before the Boot is made, so start-up finds it. 0.6 differs from the
    // usual 0.3, which shows that the value came from the file.
    dir.put(encodeSaveData(d));
    Boot run(dir);
    run.start();
    EXPECT_EQ(run.music().musicVolume, 0.6f);
    EXPECT_EQ(run.state().actualMusicVolume, 0.6f);
}

// ---- Effects -------------------------------------------------------------------------------------------

TEST(SoundPlayer, AValidSaveFileSetsTheEffectVolumeOnSourceAndScale) {
    TempDataDir dir;
    SaveData d = defaultSettings(0);
    d.actualSfxVolume = 0.4f;
    dir.put(encodeSaveData(d));
    Boot run(dir);
    run.start();
    run.frames(1);
    EXPECT_EQ(run.sound().sfxVolume, 0.4f);
    EXPECT_EQ(run.effectSource().volume, 0.4f);
    EXPECT_EQ(run.state().actualSfxVolume, 0.4f);
}

TEST(SoundPlayer, AChangedEffectVolumeReachesSourceAndGameStateInTheNextFrame) {
    TempDataDir dir;
    Boot run(dir);
    run.start();
    EXPECT_EQ(run.effectSource().volume, 0.7f);
    run.sound().sfxVolume = 0.25f;
    // The volume is carried to the game state during a frame, so right after the assignment the
    // old value still stands.
    EXPECT_EQ(run.state().actualSfxVolume, 0.7f);
    run.frames(1);
    EXPECT_EQ(run.effectSource().volume, 0.25f);
    EXPECT_EQ(run.state().actualSfxVolume, 0.25f);
    // Nothing is written to the file by a volume change.
    EXPECT_EQ(readSaveFile(dir.saveFile()).data.actualSfxVolume, 0.7f);
}

TEST(SoundPlayer, APrefabStartingValueOtherThanTheDefaultReplacesTheGameStatesOnAFirstRun) {
    TempDataDir dir;
    Boot run(dir);
    // The override names the object, then its component, then the field. With no save file put in
    // the folder, 0.5 from the prefab instance wins over the default 0.7 in the first frame.
    run.engine->instantiateJson(
        {{"prefab", "Persistent"},
         {"overrides", {{"SoundController", {{"components", {{"SoundController", {{"sfxVolume", 0.5}}}}}}}}}},
        nullptr, "test");
    run.frames(1);
    EXPECT_EQ(run.effectSource().volume, 0.5f);
    EXPECT_EQ(run.state().actualSfxVolume, 0.5f);
}

TEST(Players, OneEachForTheRun) {
    TempDataDir dir;
    Boot run(dir);
    run.start();
    MusicController* music = &run.music();
    SoundController* sound = &run.sound();
    run.music().actualSong = run.engine->resources().audioClip("Musics/voltikon_mainmenu");
    // 90 frames are one and a half seconds, past the one-second fade, so the source is at 0.3 for
    // the check at the end.
    run.frames(90);
    run.engine->loadSceneImmediate("TestBootSecond");
    run.frames(2);
    EXPECT_EQ(&run.music(), music);
    EXPECT_EQ(&run.sound(), sound);
    EXPECT_EQ(MusicController::instance, music);
    EXPECT_EQ(SoundController::instance, sound);
    // The scene's copies with other volumes changed nothing.
    EXPECT_EQ(run.musicSource().volume, 0.3f);
    EXPECT_EQ(run.effectSource().volume, 0.7f);
    EXPECT_TRUE(run.musicSource().isPlaying());
}

} // namespace
} // namespace voltikon::game
