/*
 * Drives the game's music manager frame by frame against a recording engine and checks fades,
 * track switches, muting and volume. The fixture connects the manager to the recorder, a music
 * setting and a list of ad listeners. Tests request tracks, suspensions or ads, then call Update
 * with a chosen frame time until the level is silent or full. The recorder's call log shows which
 * engine requests resulted and in what order, while the manager's getters show the fade state.
 */
#include "Game/Match/Managers/GameMusicManager.h"

#include "Sound/MusicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what the game asks of the engine and keeps its playing flag.
class CRecordingMusicManager : public CMusicManager
{
public:
    // The base gets a null pointer, so the recorder can stand alone; the overrides below only log,
    // store a value or do nothing.
    CRecordingMusicManager() : CMusicManager(nullptr) {}
    void Init() override {}
    void Shutdown() override {}
    void LoadMusic(const std::string &name, const std::string &) override { calls.push_back("load " + name); }
    void UnloadMusic(const std::string &name) override { calls.push_back("unload " + name); }
    void PlayMusic(const std::string &name, bool loop) override
    {
        calls.push_back("play " + name + (loop ? " looping" : ""));
        // This flag is inherited, and the tests read it back through IsPlaying, so play and stop
        // must keep it current.
        m_playing = true;
    }
    void PauseMusic(const std::string &) override {}
    void StopMusic(const std::string &name) override
    {
        calls.push_back("stop " + name);
        m_playing = false;
    }
    void SetMusicVolume(float level) override { volume = level; }
    bool IsOtherAudioPlaying() override { return otherAudio; }
    void SuspendMusic() override {}
    void ResumeMusic() override {}

    std::vector<std::string> calls;
    // Starts below any valid level, so a volume that was never set can't pass for silence.
    float volume = -1.0f;
    bool otherAudio = false;
};

// Levels under this count as silent, which leaves room for the rounding left over from repeated
// float steps.
constexpr float kSilence = 1.0f / 8388608.0f;

class GameMusicManagerTest : public testing::Test
{
protected:
    // Init receives addresses of the fixture's members; the manager writes the setting through its
    // pointer and enters itself in the ad listener list.
    GameMusicManagerTest() { m_music.Init(&m_engine, &m_setting, false, &m_ads); }

    // Frames until the level is silent, at most 100.
    int FramesToSilence(float dt)
    {
        int frames = 0;
        while (m_music.GetCurrentLevel() >= kSilence && frames < 100)
        {
            m_music.Update(dt);
            ++frames;
        }
        return frames;
    }

    // Frames until the level reaches the full level.
    int FramesToFull(float dt)
    {
        int frames = 0;
        // The cap of 100 makes a fade that stalls fail its frame count instead of looping forever.
        while (m_music.GetCurrentLevel() < m_music.m_fullLevel && frames < 100)
        {
            m_music.Update(dt);
            ++frames;
        }
        return frames;
    }

    // A track playing at the full level.
    void PlayAtFull(const std::string &name)
    {
        m_music.PlayTrack(name);
        FramesToSilence(0.1f);
        // The swap happens in the update after silence is reached, so this extra frame must come
        // before the fade up.
        m_music.Update(0.1f);
        FramesToFull(0.1f);
        // Cleared last, so that a test sees only the calls it causes itself.
        m_engine.calls.clear();
    }

    // The manager is declared last and so destroyed first, while the engine, setting and list it
    // points to still exist.
    CRecordingMusicManager m_engine;
    bool m_setting = true;
    IAdListener::tListenerList m_ads;
    C_GameMusicManager m_music;
};

TEST_F(GameMusicManagerTest, AFadeTakesTenFramesAtLongFrames)
{
    PlayAtFull("musicMain.mp3");
    ASSERT_EQ(m_music.GetCurrentLevel(), 1.0f);
    EXPECT_FLOAT_EQ(m_engine.volume, 0.75f);

    for (const float dt : {0.05f, 0.2f})
    {
        SCOPED_TRACE(dt);
        m_music.Suspend();
        // From level 1, a 0.05 s frame steps 2 * 0.05 = 0.1, and a 0.2 s frame would step 0.4 but
        // is held to 0.1, so both need ten frames.
        EXPECT_EQ(FramesToSilence(dt), 10) << "a step of twice the frame, never above 0.1";
        m_music.Resume();
        FramesToFull(dt);
    }
    m_music.Suspend();
    // Here the step is 0.02, giving 1 / 0.02 = 50 frames; the tolerance of one absorbs float
    // rounding.
    EXPECT_NEAR(FramesToSilence(0.01f), 50, 1) << "half a second of frames";
}

TEST_F(GameMusicManagerTest, ASwitchWaitsForSilence)
{
    PlayAtFull("musicMain.mp3");
    m_music.PlayTrack("musicTowerSelect.mp3");
    m_music.PlayTrack("musicMap.mp3");
    EXPECT_EQ(m_music.GetPendingTrack(), "musicMap.mp3") << "the second request replaces the first";
    FramesToSilence(0.1f);
    EXPECT_EQ(m_music.GetCurrentTrack(), "musicMain.mp3");
    m_music.Update(0.1f);
    EXPECT_EQ(m_engine.calls,
              (std::vector<std::string> {"unload musicMain.mp3", "load musicMap.mp3", "play musicMap.mp3 looping"}));
    EXPECT_FALSE(m_music.IsSwitchPending());
    // A full ten steps of 0.1 shows that the switching frame itself left the level at 0.
    EXPECT_EQ(FramesToFull(0.1f), 10) << "the new track fades in after the switching frame";
}

TEST_F(GameMusicManagerTest, WithMusicOffATrackSwitchesAtOnceAndStaysSilent)
{
    m_music.SetMusicEnabled(false);
    EXPECT_FALSE(m_setting);
    m_music.PlayTrack("musicMain.mp3");
    // The track is loaded but not played, so that switching music on later can start it without
    // another load.
    EXPECT_EQ(m_engine.calls, (std::vector<std::string> {"load musicMain.mp3"}));
    EXPECT_EQ(m_music.GetCurrentTrack(), "musicMain.mp3");
    FramesToSilence(0.1f);
    EXPECT_LT(m_music.GetCurrentLevel(), kSilence);
    EXPECT_FALSE(m_engine.IsPlaying());

    m_engine.calls.clear();
    m_music.SetMusicEnabled(true);
    EXPECT_TRUE(m_setting);
    // Playback starts inside SetMusicEnabled, with no Update in between.
    EXPECT_EQ(m_engine.calls, (std::vector<std::string> {"play musicMain.mp3 looping"}));
}

TEST_F(GameMusicManagerTest, AnAdFadesOutStopsAndRestartsFromSilence)
{
    PlayAtFull("musicMain.mp3");
    ASSERT_EQ(m_ads.size(), 1u);
    // The sole listener in the list is the manager, entered there by Init.
    m_ads.front()->AdStarted();
    EXPECT_TRUE(m_music.IsMuted());
    EXPECT_EQ(FramesToSilence(0.1f), 10);
    EXPECT_EQ(m_engine.calls.back(), "stop musicMain.mp3") << "stopped in the frame that reached 0";
    EXPECT_FALSE(m_engine.IsPlaying());

    m_engine.calls.clear();
    m_ads.front()->AdFinished(false);
    m_music.Update(0.1f);
    EXPECT_EQ(m_engine.calls, (std::vector<std::string> {"play musicMain.mp3 looping"}));
    // Unlike a track switch, the restarting frame already takes its first step, which leaves nine
    // of the ten.
    EXPECT_FLOAT_EQ(m_music.GetCurrentLevel(), 0.1f) << "fading in from silence";
    EXPECT_EQ(FramesToFull(0.1f), 9);
}

TEST_F(GameMusicManagerTest, SuspensionsCountAndSwitchingOnClearsThem)
{
    m_music.Resume();
    // A Resume without a matching Suspend leaves the count at 0 rather than taking it negative.
    EXPECT_EQ(m_music.GetSuspendCount(), 0);
    m_music.Suspend();
    m_music.Suspend();
    m_music.Resume();
    EXPECT_EQ(m_music.GetSuspendCount(), 1);
    m_music.AdStarted();
    // Music was on already; the call still clears both the remaining suspension and the ad's mute.
    m_music.SetMusicEnabled(true);
    EXPECT_EQ(m_music.GetSuspendCount(), 0) << "an ad that never reported its end";
    EXPECT_FALSE(m_music.IsMuted());

    m_engine.otherAudio = true;
    EXPECT_TRUE(m_music.IsMuted());
}

TEST(GameMusicManager, KillSwitchAndMissingEngine)
{
    bool setting = true;
    C_GameMusicManager music;
    music.Update(0.1f);
    EXPECT_EQ(music.GetCurrentLevel(), 0.5f) << "nothing without the engine";
    CRecordingMusicManager engine;
    music.Init(&engine, &setting, true, nullptr);
    // The third Init argument keeps music off even though the setting is true.
    EXPECT_FALSE(music.IsMusicEnabled());
}
}

// The volume factor scales what the engine receives at once, keeps the fade levels as they are and is held
// within 0..1.
TEST_F(GameMusicManagerTest, TheVolumeFactorScalesTheEngineLevelOnly)
{
    PlayAtFull("musicMain.mp3");
    m_music.SetVolumeFactor(0.6f);
    m_music.Update(0.1f);
    // 0.6 * 0.75 = 0.45 reaches the engine, while the fade level stays at 1.
    EXPECT_FLOAT_EQ(m_engine.volume, 0.6f * 0.75f);
    EXPECT_FLOAT_EQ(m_music.GetCurrentLevel(), 1.0f);
    EXPECT_FLOAT_EQ(m_music.GetTargetLevel(), 1.0f);
    m_music.SetVolumeFactor(2.0f);
    EXPECT_FLOAT_EQ(m_music.GetVolumeFactor(), 1.0f);
    m_music.SetVolumeFactor(-1.0f);
    EXPECT_FLOAT_EQ(m_music.GetVolumeFactor(), 0.0f);
    m_music.SetVolumeFactor(1.0f);
    m_music.Update(0.1f);
    EXPECT_FLOAT_EQ(m_engine.volume, 0.75f);
}

// A game set up again with another engine manager (a new application in the same process) loads the current
// track into it before playing it there: the earlier manager's tracks are not the new one's.
TEST_F(GameMusicManagerTest, AnotherEngineManagerLoadsTheCurrentTrackBeforePlayingIt)
{
    PlayAtFull("meadow.mp3");
    CRecordingMusicManager other;
    m_music.Init(&other, &m_setting, false, nullptr);
    m_music.Update(0.016f);
    ASSERT_FALSE(other.calls.empty());
    EXPECT_EQ(other.calls.front(), "load meadow.mp3");
    // Set up again with the same manager, nothing is loaded twice.
    other.calls.clear();
    m_music.Init(&other, &m_setting, false, nullptr);
    EXPECT_TRUE(other.calls.empty());
    // The local engine is destroyed before the fixture's manager, so the manager is pointed back
    // at the longer-lived one first.
    m_music.Init(&m_engine, &m_setting, false, nullptr);
}
