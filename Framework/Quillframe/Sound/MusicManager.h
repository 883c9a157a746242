#pragma once

#include <list>
#include <string>

class CBaseFileIO;

// Named music tracks streamed from files. The platform supplies the implementation; the base keeps the
// bookkeeping and the playing flag. Main thread only.
class CMusicManager
{
public:
    explicit CMusicManager(CBaseFileIO *fileIO) : m_fileIO(fileIO) {}
    virtual ~CMusicManager() = default;
    CMusicManager(const CMusicManager &) = delete;
    CMusicManager &operator=(const CMusicManager &) = delete;

    // After the sound manager's InitAudio, from the application's initialisation.
    virtual void Init() = 0;
    // Releases every track and the audio it holds.
    virtual void Shutdown() = 0;
    virtual void Update() {}
    // Prepares a track from "Assets/Audio/" under name.
    virtual void LoadMusic(const std::string &name, const std::string &file) = 0;
    virtual void UnloadMusic(const std::string &name) = 0;
    // Makes the track current and plays it.
    virtual void PlayMusic(const std::string &name, bool loop) = 0;
    virtual void PauseMusic(const std::string &name) = 0;
    virtual void StopMusic(const std::string &name) = 0;
    // Volume of the current track, 0..1.
    virtual void SetMusicVolume(float volume) = 0;
    // Whether another program is playing audio (the game then keeps its music down).
    virtual bool IsOtherAudioPlaying() = 0;
    // The application went to the background; ResumeMusic follows when it comes back.
    virtual void SuspendMusic() = 0;
    // Plays the current track again.
    virtual void ResumeMusic() = 0;

    bool IsPlaying() const { return m_playing; }

protected:
    // Bookkeeping of the implementation.
    std::list<std::string> m_list;
    // Not owned.
    CBaseFileIO *m_fileIO;
    // Set when a track starts and cleared when it stops.
    bool m_playing = false;
};
