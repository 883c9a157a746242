/*
 * Replaces the sound and music managers with subclasses whose overrides do no work, so code that
 * calls them through the base classes runs without an audio device. Requests are dropped and no
 * state is kept, so queries give the same fixed answer whatever was called before.
 */
#pragma once

#include "Sound/MusicManager.h"
#include "Sound/SoundManager.h"

#include <cstdint>
#include <string>

// Sound for tests: loads nothing and plays nothing.
class CSilentSoundManager : public CSoundManager
{
public:
    explicit CSilentSoundManager(CBaseFileIO *fileIO) : CSoundManager(fileIO) {}
    // Reports success, so a caller that checks the result carries on as if audio had started.
    bool InitAudio() override { return true; }
    void ShutdownAudio() override {}
    // Null for every name, so callers must cope with a sound that did not load. Both unloads
    // return false to match: there is never anything to remove.
    s_Sound *LoadSound(const std::string &, const std::string &) override { return nullptr; }
    bool UnloadSound(const std::string &) override { return false; }
    bool UnloadSound(s_Sound *) override { return false; }
    void PlaySound(uint32_t) override {}
    void StopSound(uint32_t) override {}
    void RewindSound(uint32_t) override {}
    // False even straight after PlaySound, so a loop waiting for a sound to end finishes at once.
    bool IsSoundPlaying(uint32_t) override { return false; }
    void SetSoundVolume(uint32_t, float) override {}
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}
    void ResumeAudio() override {}
    void SuspendAudio() override {}
};

// Music for tests: plays nothing.
class CSilentMusicManager : public CMusicManager
{
public:
    explicit CSilentMusicManager(CBaseFileIO *fileIO) : CMusicManager(fileIO) {}
    void Init() override {}
    void Shutdown() override {}
    void LoadMusic(const std::string &, const std::string &) override {}
    void UnloadMusic(const std::string &) override {}
    void PlayMusic(const std::string &, bool) override {}
    void PauseMusic(const std::string &) override {}
    void StopMusic(const std::string &) override {}
    void SetMusicVolume(float) override {}
    bool IsOtherAudioPlaying() override { return false; }
    void SuspendMusic() override {}
    void ResumeMusic() override {}
};
