#pragma once

#include "Sound/MusicManager.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class CAudioDevice;
class CVorbisStream;

// Music tracks streamed from Ogg Vorbis files in "Assets/Audio/" through OpenAL. Each loaded track keeps its
// compressed file in memory and decodes it into a few queued buffers; the "Music Stream" thread refills them.
// Without an audio device tracks still load, play and stop as far as the game can tell, silently.
// The public operations are called on the main thread.
class CDesktopMusicManager : public CMusicManager
{
public:
    explicit CDesktopMusicManager(CBaseFileIO *fileIO);
    ~CDesktopMusicManager() override;

    void Init() override;
    void Shutdown() override;
    void LoadMusic(const std::string &name, const std::string &file) override;
    void UnloadMusic(const std::string &name) override;
    void PlayMusic(const std::string &name, bool loop) override;
    void PauseMusic(const std::string &name) override;
    void StopMusic(const std::string &name) override;
    void SetMusicVolume(float volume) override;
    // A desktop program cannot tell; always false.
    bool IsOtherAudioPlaying() override { return false; }
    void SuspendMusic() override;
    void ResumeMusic() override;

    bool IsTrackLoaded(const std::string &name) const;
    // Whether the track's source is sounding now.
    bool IsTrackPlaying(const std::string &name) const;
    const std::string &GetCurrentTrack() const { return m_current; }
    // Refills the queues of the playing tracks; the stream thread calls it, tests may call it between renders.
    void UpdateStreams();
    CAudioDevice *GetDevice() const { return m_device.get(); }

private:
    struct STrack;
    enum eTrackState
    {
        eTrackState_Stopped,
        eTrackState_Playing,
        eTrackState_Paused,
    };

    // Callers hold m_mutex.
    STrack *Find(const std::string &name) const;
    void StartTrack(STrack &track);
    void HaltTrack(STrack &track);
    void ReleaseTrack(STrack &track);
    // Decodes the next piece into the buffer and queues it; false at the end of a track that does not loop.
    bool QueueNext(STrack &track, uint32_t buffer);
    void StreamTrack(STrack &track);

    // Music Stream thread.
    void StreamLoop();

    std::shared_ptr<CAudioDevice> m_device;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopStreaming = false;
    std::thread m_streamThread;
    std::map<std::string, std::unique_ptr<STrack>> m_tracks;
    std::string m_current;
    // Tracks asked to play without being loaded: each is logged once, not at every retry.
    std::set<std::string> m_reportedMissing;
};
