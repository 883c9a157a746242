#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;

// Short sound effects held in memory and played by source. The platform supplies the implementation; the
// base keeps the bookkeeping every implementation shares. Main thread only.
class CSoundManager
{
public:
    // One loaded sound; the implementation creates and frees the records.
    struct s_Sound
    {
        uint32_t buffer = 0;
        uint32_t source = 0;
    };

    explicit CSoundManager(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}
    virtual ~CSoundManager() = default;
    CSoundManager(const CSoundManager &) = delete;
    CSoundManager &operator=(const CSoundManager &) = delete;

    // Once per frame, from the application's EndFrame.
    virtual void Update() {}
    // True when the audio device and context are ready; false leaves the game muted.
    virtual bool InitAudio() = 0;
    virtual void ShutdownAudio() = 0;
    // Loads a file from "Assets/Audio/" and registers it under name; null when it cannot be loaded.
    virtual s_Sound *LoadSound(const std::string &name, const std::string &file) = 0;
    virtual bool UnloadSound(const std::string &name) = 0;
    virtual bool UnloadSound(s_Sound *sound) = 0;
    virtual void PlaySound(uint32_t source) = 0;
    virtual void StopSound(uint32_t source) = 0;
    virtual void RewindSound(uint32_t source) = 0;
    virtual bool IsSoundPlaying(uint32_t source) = 0;
    virtual void SetSoundVolume(uint32_t source, float gain) = 0;
    // Pauses every playing source and records it for ResumeAllSounds.
    virtual void PauseAllSounds() = 0;
    virtual void ResumeAllSounds() = 0;
    virtual void ResumeAudio() = 0;
    virtual void SuspendAudio() = 0;
    virtual void ClearSecondSourceList() { m_secondSources.clear(); }

    // The record registered under name, or null.
    s_Sound *FindSound(const std::string &name) const;

protected:
    std::map<std::string, s_Sound *> m_sounds;
    // Bookkeeping of the implementation.
    std::list<uint32_t> m_list;
    // Not owned.
    CBaseFileIO *m_fileIO;
    std::vector<uint32_t> m_pausedSources;
    std::vector<uint32_t> m_secondSources;
};
