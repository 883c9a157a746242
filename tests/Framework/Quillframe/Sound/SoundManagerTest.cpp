#include "Sound/SoundManager.h"

#include <gtest/gtest.h>

namespace
{
// The smallest implementation: records only, no audio.
class CRecordOnlySoundManager : public CSoundManager
{
public:
    CRecordOnlySoundManager() : CSoundManager(nullptr) {}
    ~CRecordOnlySoundManager() override { ShutdownAudio(); }
    bool InitAudio() override { return true; }
    void ShutdownAudio() override
    {
        for (auto &entry : m_sounds)
            delete entry.second;
        m_sounds.clear();
    }
    s_Sound *LoadSound(const std::string &name, const std::string &) override
    {
        s_Sound *&sound = m_sounds[name];
        if (sound == nullptr)
            sound = new s_Sound {1, 2};
        return sound;
    }
    bool UnloadSound(const std::string &) override { return false; }
    bool UnloadSound(s_Sound *) override { return false; }
    void PlaySound(uint32_t source) override { m_secondSources.push_back(source); }
    void StopSound(uint32_t) override {}
    void RewindSound(uint32_t) override {}
    bool IsSoundPlaying(uint32_t) override { return false; }
    void SetSoundVolume(uint32_t, float) override {}
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}
    void ResumeAudio() override {}
    void SuspendAudio() override {}
    size_t PlayedThisFrame() const { return m_secondSources.size(); }
};
}

TEST(SoundManagerTest, FindSoundAnswersOnlyLoadedNames)
{
    CRecordOnlySoundManager sounds;
    EXPECT_EQ(sounds.FindSound("never"), nullptr);
    CSoundManager::s_Sound *loaded = sounds.LoadSound("pop", "pop.wav");
    EXPECT_EQ(sounds.FindSound("pop"), loaded);
    EXPECT_EQ(sounds.FindSound("Pop"), nullptr);
}

TEST(SoundManagerTest, ClearSecondSourceListEmptiesItAndToleratesEmpty)
{
    CRecordOnlySoundManager sounds;
    sounds.ClearSecondSourceList();
    sounds.PlaySound(7);
    sounds.PlaySound(8);
    EXPECT_EQ(sounds.PlayedThisFrame(), 2u);
    sounds.ClearSecondSourceList();
    EXPECT_EQ(sounds.PlayedThisFrame(), 0u);
}
