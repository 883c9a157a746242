/*
 * Tests sound lookup by exact name and the list of sources played, using a manager that stores
 * entries in memory without playing anything.
 */
#include "Sound/SoundManager.h"
#include "Support/SilentAudio.h"

#include <gtest/gtest.h>

namespace
{
// The smallest implementation: records only, no audio.
class CRecordOnlySoundManager : public CSilentSoundManager
{
public:
    CRecordOnlySoundManager() : CSilentSoundManager(nullptr) {}
    // Frees the sounds here because a base destructor could no longer reach this override.
    ~CRecordOnlySoundManager() override { ShutdownAudio(); }
    void ShutdownAudio() override
    {
        for (auto &entry : m_sounds)
            delete entry.second;
        // Clearing the map drops the deleted pointers, so a second call finds nothing to delete.
        m_sounds.clear();
    }
    s_Sound *LoadSound(const std::string &name, const std::string &) override
    {
        // The reference points into the map, where an unknown name gets a null entry. Filling it
        // stores the new sound, and loading the same name again returns the same pointer.
        s_Sound *&sound = m_sounds[name];
        if (sound == nullptr)
            sound = new s_Sound {1, 2};
        return sound;
    }
    void PlaySound(uint32_t source) override { m_secondSources.push_back(source); }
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
