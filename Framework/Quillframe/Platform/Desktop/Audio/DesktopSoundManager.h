#pragma once

#include "Sound/SoundManager.h"

#include <memory>

class CAudioDevice;

// Sound effects over OpenAL: each loaded sound is one buffer with its own source. Sounds are WAV (8- or 16-bit
// PCM) or Ogg Vorbis files in "Assets/Audio/". Without an audio device every operation still succeeds
// silently: sounds load into records without a source and playing them does nothing. Main thread only.
class CDesktopSoundManager : public CSoundManager
{
public:
    explicit CDesktopSoundManager(CBaseFileIO *fileIO);
    ~CDesktopSoundManager() override;

    bool InitAudio() override;
    void ShutdownAudio() override;
    s_Sound *LoadSound(const std::string &name, const std::string &file) override;
    bool UnloadSound(const std::string &name) override;
    bool UnloadSound(s_Sound *sound) override;
    void PlaySound(uint32_t source) override;
    void StopSound(uint32_t source) override;
    void RewindSound(uint32_t source) override;
    bool IsSoundPlaying(uint32_t source) override;
    void SetSoundVolume(uint32_t source, float gain) override;
    void PauseAllSounds() override;
    void ResumeAllSounds() override;
    void ResumeAudio() override;
    void SuspendAudio() override;

    // The shared device while audio is on; null when muted.
    CAudioDevice *GetDevice() const { return m_device.get(); }

private:
    // Deletes the record's source and buffer; false when OpenAL reported an error.
    bool ReleaseSound(s_Sound *sound);

    std::shared_ptr<CAudioDevice> m_device;
};
