/*
 * Plays sounds through OpenAL, decoding the whole file when it is loaded. LoadSound stores a
 * record with a buffer and a source in m_sounds, and the play, stop and volume calls work on the
 * source number alone. Source 0 means there is none and those calls ignore it, so sounds loaded
 * while muted need no special care. m_sounds owns its records through raw pointers, so they are
 * deleted by hand when unloaded or at shutdown. InitAudio has to run before LoadSound for a sound
 * to get a source.
 */
#include "Platform/Desktop/Audio/DesktopSoundManager.h"

#include "Platform/Desktop/Audio/AudioAssets.h"
#include "Platform/Desktop/Audio/AudioDecoding.h"
#include "Platform/Desktop/Audio/AudioDevice.h"
#include "Platform/Shared/DebugStream.h"

#include <AL/al.h>

#include <algorithm>

CDesktopSoundManager::CDesktopSoundManager(CBaseFileIO *fileIO) : CSoundManager(fileIO) {}

CDesktopSoundManager::~CDesktopSoundManager()
{
    ShutdownAudio();
}

bool CDesktopSoundManager::InitAudio()
{
    if (!m_device)
        m_device = CAudioDevice::Acquire();
    // False means that the game is muted; sounds can still be loaded.
    return m_device != nullptr;
}

void CDesktopSoundManager::ShutdownAudio()
{
    // The sounds go before the device, since ReleaseSound makes no OpenAL calls once m_device is
    // null.
    for (auto &entry : m_sounds)
    {
        ReleaseSound(entry.second);
        delete entry.second;
    }
    m_sounds.clear();
    m_pausedSources.clear();
    m_secondSources.clear();
    m_device.reset();
}

CSoundManager::s_Sound *CDesktopSoundManager::LoadSound(const std::string &name, const std::string &file)
{
    // A name that is already loaded gives back its record, and file is not read.
    if (s_Sound *loaded = FindSound(name))
        return loaded;

    std::string bytes;
    SPcmAudio pcm;
    if (m_fileIO == nullptr || !AudioAssets::Read(*m_fileIO, file, bytes) || !AudioDecoding::Decode(std::move(bytes), pcm))
    {
        QX_PRINT("Error Loading Sound: %s, al error: %x", file.c_str(), m_device ? alGetError() : 0);
        return nullptr;
    }

    auto sound = std::make_unique<s_Sound>();
    if (m_device)
    {
        alGetError();
        ALuint buffer = 0;
        ALuint source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.frequency);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        // Interface sounds: heard the same wherever the listener is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        const ALenum error = alGetError();
        // Stored before the error is looked at, so that ReleaseSound can delete whatever was made.
        sound->buffer = buffer;
        sound->source = source;
        if (error != AL_NO_ERROR)
        {
            QX_PRINT("Error Loading Sound: %s, al error: %x", file.c_str(), error);
            ReleaseSound(sound.get());
            return nullptr;
        }
    }
    s_Sound *record = sound.release();
    m_sounds[name] = record;
    return record;
}

bool CDesktopSoundManager::ReleaseSound(s_Sound *sound)
{
    if (!m_device)
        return true;
    bool released = true;
    alGetError();
    if (sound->source != 0)
    {
        alSourceStop(sound->source);
        // Takes the buffer off the source, because OpenAL will not delete a buffer that is still
        // in use.
        alSourcei(sound->source, AL_BUFFER, 0);
        alDeleteSources(1, &sound->source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            QX_PRINT("Error deleting source, code: 0x%X", error);
            released = false;
        }
    }
    if (sound->buffer != 0)
    {
        alDeleteBuffers(1, &sound->buffer);
        if (alGetError() != AL_NO_ERROR)
        {
            QX_PRINT("Error deleting buffer");
            released = false;
        }
    }
    const uint32_t source = sound->source;
    // OpenAL may give the same number to a later source, which ResumeAllSounds would then start by
    // mistake.
    m_pausedSources.erase(std::remove(m_pausedSources.begin(), m_pausedSources.end(), source), m_pausedSources.end());
    sound->source = 0;
    sound->buffer = 0;
    return released;
}

bool CDesktopSoundManager::UnloadSound(const std::string &name)
{
    return UnloadSound(FindSound(name));
}

bool CDesktopSoundManager::UnloadSound(s_Sound *sound)
{
    if (sound == nullptr)
        return false;
    // Compares the pointer without reading through it, so one that is not in the map gives false
    // and is not deleted.
    auto found = std::find_if(m_sounds.begin(), m_sounds.end(), [sound](const auto &entry) { return entry.second == sound; });
    if (found == m_sounds.end())
        return false;
    const bool released = ReleaseSound(sound);
    m_sounds.erase(found);
    delete sound;
    return released;
}

void CDesktopSoundManager::PlaySound(uint32_t source)
{
    if (!m_device || source == 0)
        return;
    // A source that is already sounding starts again from the beginning, so a sound does not
    // overlap itself.
    alSourcePlay(source);
    m_secondSources.push_back(source);
}

void CDesktopSoundManager::StopSound(uint32_t source)
{
    if (m_device && source != 0)
        alSourceStop(source);
}

void CDesktopSoundManager::RewindSound(uint32_t source)
{
    if (m_device && source != 0)
        alSourceRewind(source);
}

bool CDesktopSoundManager::IsSoundPlaying(uint32_t source)
{
    if (!m_device || source == 0)
        return false;
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void CDesktopSoundManager::SetSoundVolume(uint32_t source, float gain)
{
    // OpenAL rejects a negative gain, so -0.5 becomes 0; values above 1 are passed on unchanged.
    if (m_device && source != 0)
        alSourcef(source, AL_GAIN, std::max(gain, 0.0f));
}

void CDesktopSoundManager::PauseAllSounds()
{
    if (!m_device)
        return;
    for (const auto &entry : m_sounds)
    {
        const uint32_t source = entry.second->source;
        // Only sources sounding now are noted, so ResumeAllSounds does not start stopped or
        // finished ones. A second call adds nothing, as the sources are paused by then.
        if (IsSoundPlaying(source))
        {
            alSourcePause(source);
            m_pausedSources.push_back(source);
        }
    }
}

void CDesktopSoundManager::ResumeAllSounds()
{
    if (m_device)
    {
        for (uint32_t source : m_pausedSources)
            alSourcePlay(source);
    }
    m_pausedSources.clear();
}

void CDesktopSoundManager::ResumeAudio()
{
    if (m_device)
        m_device->Resume();
}

void CDesktopSoundManager::SuspendAudio()
{
    if (m_device)
        m_device->Suspend();
}
