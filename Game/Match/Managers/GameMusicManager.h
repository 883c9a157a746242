#pragma once

#include "Platform/Shared/AdListener.h"

#include <cstdint>
#include <string>

class CMusicManager;

// Plays one looping track at a time through the engine's music manager and fades between tracks: a new track
// waits until the current one has faded to silence. The music is muted (faded out and stopped) while the
// player has it off, while another program plays audio and while anything has suspended it, as every
// advertisement does. Main thread only.
class C_GameMusicManager : public IAdListener
{
public:
    // The engine receives the level times this.
    static constexpr float kVolumeScale = 0.75f;

    C_GameMusicManager() = default;
    ~C_GameMusicManager() override = default;
    C_GameMusicManager(const C_GameMusicManager &) = delete;
    C_GameMusicManager &operator=(const C_GameMusicManager &) = delete;

    // The game's instance, created on first use.
    static C_GameMusicManager *GetInstance();

    // None is owned. The music setting is the player profile's (null: none; music starts off); killMusic is the
    // developer switch that keeps it off. The manager joins the advertisement listeners when given them.
    void Init(CMusicManager *musicManager, bool *musicSetting, bool killMusic, tListenerList *adListeners);
    // Switching on starts the current track unless other audio or a suspension mutes it, and then clears
    // every suspension.
    void SetMusicEnabled(bool enabled);
    // Fades the current track out and switches at silence; switches at once when the music is muted.
    void PlayTrack(const std::string &name);
    // Once per frame with the frame's seconds.
    void Update(float dt);
    void Suspend();
    // Never below 0 suspensions.
    void Resume();

    void AdStarted() override { Suspend(); }
    void AdFinished(bool) override { Resume(); }

    bool IsMusicEnabled() const { return m_enabled; }
    bool IsMuted() const;
    std::int32_t GetSuspendCount() const { return m_suspendCount; }
    const std::string &GetCurrentTrack() const { return m_currentTrack; }
    const std::string &GetPendingTrack() const { return m_pendingTrack; }
    bool IsSwitchPending() const { return m_switchPending; }
    float GetCurrentLevel() const { return m_currentLevel; }
    float GetTargetLevel() const { return m_targetLevel; }
    // Multiplies the level the engine receives without changing the fades (0..1; 1 normally).
    void SetVolumeFactor(float factor);
    float GetVolumeFactor() const { return m_volumeFactor; }

    // The level the music fades to while it should sound; screens set it directly.
    float m_fullLevel = 1.0f;

private:
    void StartPlayback(bool stopFirst);
    void LoadTrack(const std::string &name);
    void SwitchTrack();

    bool m_enabled = false;
    std::int32_t m_suspendCount = 0;
    std::string m_currentTrack;
    bool m_currentLoaded = false;
    std::string m_pendingTrack;
    bool m_switchPending = false;
    float m_targetLevel = 1.0f;
    float m_currentLevel = 0.5f;
    float m_volumeFactor = 1.0f;
    CMusicManager *m_musicManager = nullptr;
    bool *m_musicSetting = nullptr;
};
