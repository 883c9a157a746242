/*
 * Drives the music manager mostly through a loopback device, where the test itself refills the
 * streams and pulls the mixed samples, so minutes of music need no real time and loudness can be
 * measured. The loopback frequency is set before Init, since it decides which device the manager
 * gets. A frequency of 1 yields no device and covers the silent paths, while one test sets none
 * and runs on a driver. RenderFor supplies the peak that tells sound from silence.
 */
#include "Platform/Desktop/Audio/AudioDecoding.h"
#include "Platform/Desktop/Audio/AudioDevice.h"
#include "Platform/Desktop/Audio/DesktopMusicManager.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include "AudioTestSupport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Matches the rate of musicMain.ogg, so TrackFrames can be used directly as a number of frames to
// render, and kRate frames are one second.
constexpr int kRate = 22050;
// Less than one streaming buffer, so every render leaves the queue something to refill.
constexpr int kChunkFrames = 2048;

class DesktopMusicManagerTest : public ::testing::Test
{
protected:
    // The setting is static and outlives a test. Without the reset, the test that sets no
    // frequency could inherit one from the test before it.
    void TearDown() override { CAudioDevice::SetLoopbackFrequency(0); }

    static size_t TrackFrames()
    {
        std::ifstream in(std::string(QF_SOURCE_DIR) + "/Assets/Audio/musicMain.ogg", std::ios::binary);
        SPcmAudio pcm;
        // EXPECT is used because ASSERT needs a function that returns void. Dividing the
        // interleaved samples by the channels gives frames.
        EXPECT_TRUE(AudioDecoding::Decode(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), pcm));
        return pcm.samples.size() / static_cast<size_t>(pcm.channels);
    }

    // Renders frames in chunks, refilling the streams in between; the loudest sample of the last second,
    // leaving out the first chunk, where the mixer fades out what a state change just stopped.
    static int RenderFor(CDesktopMusicManager &music, size_t frames)
    {
        // Stereo output takes two samples per frame.
        std::vector<int16_t> chunk(kChunkFrames * 2);
        int lastSecondPeak = 0;
        for (size_t done = 0; done < frames; done += kChunkFrames)
        {
            // Refilling comes before each render, as nothing else tops up the queue in step with
            // the rendered audio.
            music.UpdateStreams();
            music.GetDevice()->RenderSamples(chunk.data(), kChunkFrames);
            // Counts chunks that start in the last second. For 22050 frames the chunks start at 0,
            // 2048 and so on to 20480, and all but the first count.
            if (done > 0 && done + kRate >= frames)
                lastSecondPeak = std::max(lastSecondPeak, AudioTest::PeakOf(chunk));
        }
        return lastSecondPeak;
    }
};
}

TEST_F(DesktopMusicManagerTest, LoopingTrackKeepsPlayingPastItsEnd)
{
    CAudioDevice::SetLoopbackFrequency(kRate);
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    ASSERT_NE(music.GetDevice(), nullptr);
    // The game asks for the other platform's file name; the Ogg file of the same name answers.
    music.LoadMusic("main", "musicMain.mp3");
    ASSERT_TRUE(music.IsTrackLoaded("main"));

    music.PlayMusic("main", true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.GetCurrentTrack(), "main");
    // Two and a half track lengths put the measured second well past two loop points; a track that
    // stopped at its end would be silent there.
    EXPECT_GT(RenderFor(music, TrackFrames() * 5 / 2), 1000);
    EXPECT_TRUE(music.IsTrackPlaying("main"));

    music.StopMusic("main");
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsTrackPlaying("main"));
    EXPECT_LE(RenderFor(music, kRate), AudioTest::kSilence);
}

TEST_F(DesktopMusicManagerTest, TrackWithoutLoopEndsInSilence)
{
    CAudioDevice::SetLoopbackFrequency(kRate);
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    ASSERT_NE(music.GetDevice(), nullptr);
    music.LoadMusic("main", "musicMain.ogg");
    music.PlayMusic("main", false);
    // The two extra seconds leave one second of slack after the track's end before the peak is
    // measured.
    EXPECT_LE(RenderFor(music, TrackFrames() + 2 * kRate), AudioTest::kSilence);
    EXPECT_FALSE(music.IsTrackPlaying("main"));
}

TEST_F(DesktopMusicManagerTest, PauseSuspendAndResume)
{
    CAudioDevice::SetLoopbackFrequency(kRate);
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    ASSERT_NE(music.GetDevice(), nullptr);
    music.LoadMusic("main", "musicMain.ogg");
    music.LoadMusic("select", "musicTowerSelect.ogg");

    music.PlayMusic("main", true);
    // Suspending differs from stopping: the track reports that it is not playing, but ResumeMusic
    // brings it back.
    music.SuspendMusic();
    EXPECT_FALSE(music.IsTrackPlaying("main"));
    EXPECT_LE(RenderFor(music, kRate), AudioTest::kSilence);
    music.ResumeMusic();
    EXPECT_TRUE(music.IsTrackPlaying("main"));

    // Another track becomes current and the previous one stops.
    music.PlayMusic("select", true);
    EXPECT_FALSE(music.IsTrackPlaying("main"));
    EXPECT_TRUE(music.IsTrackPlaying("select"));
    // The track keeps playing at volume 0, so raising the volume is enough to hear it again.
    music.SetMusicVolume(0.0f);
    EXPECT_LE(RenderFor(music, kRate), AudioTest::kSilence);
    music.SetMusicVolume(1.0f);
    EXPECT_GT(RenderFor(music, kRate * 2), 1000);

    music.PauseMusic("select");
    EXPECT_FALSE(music.IsTrackPlaying("select"));

    // Music the game stopped does not come back with the application.
    music.StopMusic("select");
    music.ResumeMusic();
    EXPECT_FALSE(music.IsTrackPlaying("select"));

    music.UnloadMusic("select");
    EXPECT_FALSE(music.IsTrackLoaded("select"));
    // Unloading the current track also clears its name.
    EXPECT_EQ(music.GetCurrentTrack(), "");
}

// No samples are rendered and UpdateStreams is not called here, so just the reported states are
// checked, through to Shutdown, which has to unload the track.
TEST_F(DesktopMusicManagerTest, StreamsOnItsOwnThreadWithTheNullDriver)
{
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    ASSERT_NE(music.GetDevice(), nullptr);
    music.LoadMusic("main", "musicMain.ogg");
    music.PlayMusic("main", true);
    EXPECT_TRUE(music.IsTrackPlaying("main"));
    music.Shutdown();
    EXPECT_FALSE(music.IsTrackLoaded("main"));
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(DesktopMusicManagerTest, MutedOrMissingMusicNeverFails)
{
    CAudioDevice::SetLoopbackFrequency(1);
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    // With no device, playback is bookkeeping: a track that exists still loads and reports
    // playing, and a missing one does neither.
    EXPECT_EQ(music.GetDevice(), nullptr);
    music.LoadMusic("missing", "nothing.ogg");
    EXPECT_FALSE(music.IsTrackLoaded("missing"));
    music.PlayMusic("missing", true);
    EXPECT_FALSE(music.IsPlaying());

    music.LoadMusic("main", "musicMain.ogg");
    music.PlayMusic("main", true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.IsTrackPlaying("main"));
    music.SetMusicVolume(0.3f);
    music.SuspendMusic();
    music.ResumeMusic();
    music.StopMusic("main");
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsOtherAudioPlaying());
}

// A level's ".mp3" name plays the shipped Ogg track of that base name; a track that is not there is logged once,
// however often a frame asks for it again.
TEST_F(DesktopMusicManagerTest, AnMp3NamePlaysItsOggTrackAndAMissingTrackIsLoggedOnce)
{
    CAudioDevice::SetLoopbackFrequency(1);
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopMusicManager music(&fileIO);
    music.Init();
    for (const char *level : {"meadow.mp3", "harbour.mp3", "canyon.mp3", "lagoon.mp3"})
    {
        // The file name doubles as the track name, so the lookup by name keeps the .mp3 ending.
        music.LoadMusic(level, level);
        EXPECT_TRUE(music.IsTrackLoaded(level)) << level;
    }
    // Created after the loads, so it counts the messages of the five requests below.
    CLogCapture log;
    for (int frame = 0; frame < 5; ++frame)
        music.PlayMusic("absent.mp3", true);
    EXPECT_EQ(log.Count("Music 'absent.mp3' is not loaded"), 1u);
}
