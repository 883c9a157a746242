/*
 * Plays WAV files through the desktop sound manager and checks loading, playback state and the
 * samples that come out. With a loopback frequency set, the tests pull the device's output
 * themselves through RenderSamples, which also moves playback forward; with frequency 0 the
 * ordinary driver is opened. That frequency is static state that takes effect when a device is
 * opened, so a test sets it before InitAudio or Acquire, and TearDown puts it back to 0.
 */
#include "Platform/Desktop/Audio/AudioDevice.h"
#include "Platform/Desktop/Audio/DesktopSoundManager.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kRate = 22050;

class DesktopSoundManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { CAudioDevice::SetLoopbackFrequency(0); }

    // The loudest sample after the mixer's short fade of a source that was just paused or stopped.
    int SettledPeak(CDesktopSoundManager &sounds)
    {
        // At 22050 frames a second these 512 frames are about 23 ms, meant to cover the fade. They
        // are thrown away, so only the following 1024 frames count for the peak.
        Render(sounds, 512);
        return AudioTest::PeakOf(Render(sounds, 1024));
    }

    std::vector<int16_t> Render(CDesktopSoundManager &sounds, int frames)
    {
        // Two 16-bit values per frame, one for each channel: 512 frames need a buffer of 1024
        // values.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(sounds.GetDevice()->RenderSamples(out.data(), frames));
        return out;
    }

    AudioTest::CTempAssets assets;
};
}

TEST_F(DesktopSoundManagerTest, LoopbackRenderCarriesThePlayedSound)
{
    CAudioDevice::SetLoopbackFrequency(kRate);
    const std::vector<int16_t> sine = AudioTest::Sine(441.0, kRate, kRate / 2, 0.5);
    assets.Write("tone.wav", AudioTest::MakeWave(sine, 1, kRate));
    CDesktopFileIO fileIO("qftest", assets.Root());
    CDesktopSoundManager sounds(&fileIO);
    ASSERT_TRUE(sounds.InitAudio());
    ASSERT_TRUE(sounds.GetDevice()->IsLoopback());

    CSoundManager::s_Sound *tone = sounds.LoadSound("tone", "tone.wav");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(sounds.FindSound("tone"), tone);
    // Loading a known name gives back the existing entry instead of a second one, and a single
    // unload at the end is enough to make the name unknown.
    EXPECT_EQ(sounds.LoadSound("tone", "tone.wav"), tone);
    EXPECT_LE(SettledPeak(sounds), AudioTest::kSilence);

    sounds.PlaySound(tone->source);
    EXPECT_TRUE(sounds.IsSoundPlaying(tone->source));
    const std::vector<int16_t> played = Render(sounds, 2048);
    EXPECT_GT(AudioTest::BestCorrelation(played, sine, 64), 0.98);
    EXPECT_GT(AudioTest::PeakOf(played), 5000);

    // Paused: silence, and the sound goes on where it stopped once resumed.
    sounds.PauseAllSounds();
    EXPECT_FALSE(sounds.IsSoundPlaying(tone->source));
    EXPECT_LE(SettledPeak(sounds), AudioTest::kSilence);
    sounds.ResumeAllSounds();
    EXPECT_TRUE(sounds.IsSoundPlaying(tone->source));
    EXPECT_GT(AudioTest::PeakOf(Render(sounds, 1024)), 5000);

    // Half volume, half the level.
    sounds.SetSoundVolume(tone->source, 0.5f);
    Render(sounds, 512);
    const int half = AudioTest::PeakOf(Render(sounds, 1024));
    EXPECT_GT(half, 2000);
    EXPECT_LT(half, 7000);

    // The rest of the half second plays out and the source stops by itself.
    Render(sounds, kRate);
    // About 4608 frames were played before this render (2048 + 1024 + 512 + 1024), so 22050 more
    // run well past the tone's 11025.
    EXPECT_FALSE(sounds.IsSoundPlaying(tone->source));
    sounds.RewindSound(tone->source);
    sounds.PlaySound(tone->source);
    // Stopped with the whole tone still ahead, so the silence comes from the stop and not from
    // reaching the end.
    sounds.StopSound(tone->source);
    EXPECT_LE(SettledPeak(sounds), AudioTest::kSilence);

    EXPECT_TRUE(sounds.UnloadSound("tone"));
    EXPECT_EQ(sounds.FindSound("tone"), nullptr);
    EXPECT_FALSE(sounds.UnloadSound("tone"));
}

TEST_F(DesktopSoundManagerTest, NullDriverPlaysPausesAndResumesProjectSounds)
{
    CDesktopFileIO fileIO("qftest", QF_SOURCE_DIR);
    CDesktopSoundManager sounds(&fileIO);
    ASSERT_TRUE(sounds.InitAudio());
    EXPECT_FALSE(sounds.GetDevice()->IsLoopback());
    for (const char *file : {"click.wav", "confirm.wav", "cancel.wav", "error.wav", "tower_place.wav", "coin.wav"})
    {
        SCOPED_TRACE(file);
        // The file name doubles as the sound's name, which the lookup of error.wav below relies
        // on.
        CSoundManager::s_Sound *sound = sounds.LoadSound(file, file);
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(sound->source, 0u);
    }
    CSoundManager::s_Sound *error = sounds.FindSound("error.wav");
    sounds.PlaySound(error->source);
    EXPECT_TRUE(sounds.IsSoundPlaying(error->source));
    sounds.PauseAllSounds();
    EXPECT_FALSE(sounds.IsSoundPlaying(error->source));
    sounds.ResumeAllSounds();
    EXPECT_TRUE(sounds.IsSoundPlaying(error->source));
    sounds.SuspendAudio();
    sounds.ResumeAudio();
    EXPECT_TRUE(sounds.IsSoundPlaying(error->source));
    sounds.ShutdownAudio();
    EXPECT_EQ(sounds.FindSound("error.wav"), nullptr);
}

TEST_F(DesktopSoundManagerTest, MissingAndBrokenFilesLoadNothing)
{
    assets.Write("broken.wav", "RIFF\x10\0\0\0WAVEjunk");
    CDesktopFileIO fileIO("qftest", assets.Root());
    CDesktopSoundManager sounds(&fileIO);
    ASSERT_TRUE(sounds.InitAudio());
    EXPECT_EQ(sounds.LoadSound("missing", "missing.wav"), nullptr);
    EXPECT_EQ(sounds.LoadSound("broken", "broken.wav"), nullptr);
    EXPECT_EQ(sounds.LoadSound("outside", "../../etc/passwd"), nullptr);
    // A failed load must not leave an entry behind under its name.
    EXPECT_EQ(sounds.FindSound("broken"), nullptr);
}

TEST_F(DesktopSoundManagerTest, WithoutADeviceTheGameRunsMuted)
{
    // Too low a rate for any device: opening fails the way a missing sound card does.
    CAudioDevice::SetLoopbackFrequency(1);
    assets.Write("tone.wav", AudioTest::MakeWave(AudioTest::Sine(441.0, kRate, 100, 0.5), 1, kRate));
    CDesktopFileIO fileIO("qftest", assets.Root());
    CDesktopSoundManager sounds(&fileIO);
    EXPECT_FALSE(sounds.InitAudio());
    EXPECT_EQ(sounds.GetDevice(), nullptr);

    CSoundManager::s_Sound *tone = sounds.LoadSound("tone", "tone.wav");
    // Loading still works without a device, but the sound gets source 0, which stands for no
    // source. The calls below must accept it and leave the sound not playing.
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->source, 0u);
    sounds.PlaySound(tone->source);
    EXPECT_FALSE(sounds.IsSoundPlaying(tone->source));
    sounds.PauseAllSounds();
    sounds.ResumeAllSounds();
    sounds.SuspendAudio();
    sounds.ResumeAudio();
    EXPECT_TRUE(sounds.UnloadSound(tone));
}

TEST_F(DesktopSoundManagerTest, SoundAndMusicShareOneDevice)
{
    CAudioDevice::SetLoopbackFrequency(kRate);
    std::shared_ptr<CAudioDevice> first = CAudioDevice::Acquire();
    std::shared_ptr<CAudioDevice> second = CAudioDevice::Acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Both pointers have to go: one remaining owner would keep the loopback device open, and the
    // third Acquire would return it in spite of the new frequency.
    first.reset();
    second.reset();
    // The last user closed it: a new one is opened with the current settings.
    CAudioDevice::SetLoopbackFrequency(0);
    std::shared_ptr<CAudioDevice> third = CAudioDevice::Acquire();
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->IsLoopback());
}
