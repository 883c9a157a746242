/*
 * Drives the music from Update: each frame it picks a target level, moves the current level toward
 * it and sends the result to the engine. PlayTrack only notes the wanted track and sets the target
 * to 0, and Update makes the switch once the level is silent. Setting, suspensions and other audio
 * all meet in IsMuted, which both Update and StartPlayback ask, so playback that stopped for any
 * of them is taken up again by a later Update.
 */
#include "Game/Match/Managers/GameMusicManager.h"

#include "Sound/MusicManager.h"

#include <algorithm>

namespace
{
// The fade step is twice the frame's time, but never more than this.
constexpr float kMaxStep = 0.1f;
// Twice 0.05 is 0.1, so the step meets its cap here without a jump; a full fade from 1 to 0 takes
// about half a second.
constexpr float kLongFrame = 0.05f;
// Below this the level counts as silent (2^-23).
constexpr float kSilence = 1.0f / 8388608.0f;
}

C_GameMusicManager *C_GameMusicManager::GetInstance()
{
    static C_GameMusicManager instance;
    return &instance;
}

void C_GameMusicManager::Init(CMusicManager *musicManager, bool *musicSetting, bool killMusic,
                              tListenerList *adListeners)
{
    // Compared before the pointer is replaced, since afterwards the two would be equal.
    const bool otherManager = musicManager != m_musicManager;
    m_musicManager = musicManager;
    // The current track was loaded into the earlier manager: the new one loads it again before it plays it.
    if (otherManager && m_currentLoaded && m_musicManager != nullptr && !m_currentTrack.empty())
        m_musicManager->LoadMusic(m_currentTrack, m_currentTrack);
    m_musicSetting = musicSetting;
    m_enabled = !killMusic && musicSetting != nullptr && *musicSetting;
    if (adListeners != nullptr)
        Register(adListeners);
}

bool C_GameMusicManager::IsMuted() const
{
    return !m_enabled || m_suspendCount > 0 || (m_musicManager != nullptr && m_musicManager->IsOtherAudioPlaying());
}

void C_GameMusicManager::SetMusicEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_musicSetting != nullptr)
        *m_musicSetting = enabled;
    if (!enabled)
        return;
    // The suspensions still count in this test. A suspended track does not start here but in the
    // next Update, after the count has been cleared below.
    if (!IsMuted() && m_musicManager != nullptr && !m_musicManager->IsPlaying() && !m_currentTrack.empty())
        StartPlayback(false);
    m_suspendCount = 0;
}

void C_GameMusicManager::PlayTrack(const std::string &name)
{
    // A second call before silence replaces the waiting name, so the track in between is never
    // loaded.
    m_switchPending = true;
    m_targetLevel = 0.0f;
    m_pendingTrack = name;
    if (!IsMuted())
        return;
    SwitchTrack();
}

void C_GameMusicManager::Update(float dt)
{
    if (m_musicManager == nullptr)
        return;
    const float step = dt > kLongFrame ? kMaxStep : 2.0f * dt;
    if (m_switchPending)
    {
        // Tested before this frame's step, so the switch comes one frame after the level reaches
        // 0. The target stays 0 for the rest of that frame and the new track fades in from the
        // next.
        if (m_currentLevel > -kSilence && m_currentLevel < kSilence)
            SwitchTrack();
    }
    else
    {
        m_targetLevel = m_fullLevel;
    }
    const bool muted = IsMuted();
    if (muted)
        m_targetLevel = 0.0f;
    else if (!m_musicManager->IsPlaying() && m_currentLoaded)
        StartPlayback(false);

    if (m_currentLevel < m_targetLevel)
    {
        m_currentLevel = std::min(m_currentLevel + step, m_targetLevel);
    }
    else if (m_currentLevel > m_targetLevel)
    {
        // From 0.05 a step of 0.1 gives -0.05, which is put back to the target 0; when muted, the
        // track is stopped at that point.
        m_currentLevel -= step;
        if (m_currentLevel < m_targetLevel)
        {
            m_currentLevel = m_targetLevel;
            if (muted)
                m_musicManager->StopMusic(m_currentTrack);
        }
    }
    // Sent each frame, so a new volume factor is heard without a fade: level 1, factor 0.5 gives
    // 0.375.
    m_musicManager->SetMusicVolume(m_currentLevel * m_volumeFactor * kVolumeScale);
}

void C_GameMusicManager::SetVolumeFactor(float factor)
{
    m_volumeFactor = std::clamp(factor, 0.0f, 1.0f);
}

void C_GameMusicManager::Suspend()
{
    ++m_suspendCount;
}

void C_GameMusicManager::Resume()
{
    // Held at 0 because SetMusicEnabled may have cleared the count while an advertisement ran; its
    // late Resume must not go negative and cancel a later Suspend.
    m_suspendCount = std::max(m_suspendCount - 1, 0);
}

void C_GameMusicManager::StartPlayback(bool stopFirst)
{
    if (m_musicManager == nullptr)
        return;
    if (stopFirst)
        m_musicManager->StopMusic(m_currentTrack);
    if (IsMuted())
        return;
    m_musicManager->PlayMusic(m_currentTrack, true);
    m_musicManager->SetMusicVolume(m_currentLevel * m_volumeFactor * kVolumeScale);
}

void C_GameMusicManager::LoadTrack(const std::string &name)
{
    if (m_musicManager == nullptr)
        return;
    if (!m_currentTrack.empty())
    {
        // Unloaded under its old name before the name is overwritten; only one track stays loaded.
        m_musicManager->UnloadMusic(m_currentTrack);
        m_currentTrack.clear();
    }
    m_musicManager->LoadMusic(name, name);
    m_currentTrack = name;
    m_currentLoaded = true;
}

void C_GameMusicManager::SwitchTrack()
{
    // The pending name is cleared only after loading, as LoadTrack receives it by reference.
    LoadTrack(m_pendingTrack);
    m_pendingTrack.clear();
    StartPlayback(false);
    m_switchPending = false;
}
