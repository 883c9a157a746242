/*
 * Streams music by decoding tracks piece by piece into a few OpenAL buffers queued on a source per
 * track. LoadMusic builds a track, PlayMusic halts the previous one and fills the queue through
 * StartTrack and QueueNext, and the stream thread keeps it topped up through StreamTrack. m_mutex
 * guards the tracks shared with that thread. With a null m_device the track states still change
 * and the OpenAL calls are skipped. Init has to run before LoadMusic for a track to get a source.
 */
#include "Platform/Desktop/Audio/DesktopMusicManager.h"

#include "Platform/Desktop/Audio/AudioAssets.h"
#include "Platform/Desktop/Audio/AudioDevice.h"
#include "Platform/Desktop/Audio/VorbisStream.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// Four buffers of 4096 frames hold 16384, about 0.37 seconds at 44.1 kHz: that is how late the
// stream thread may be before the music falls silent.
constexpr int kBufferCount = 4;
// About a tenth of a second of 44.1 kHz audio per buffer.
constexpr int kBufferFrames = 4096;
constexpr auto kStreamPeriod = std::chrono::milliseconds(20);
}

// One loaded track. source and buffers stay 0 when it was loaded without a device, and
// ReleaseTrack takes 0 to mean there is nothing to delete.
struct CDesktopMusicManager::STrack
{
    std::unique_ptr<CVorbisStream> stream;
    uint32_t source = 0;
    uint32_t buffers[kBufferCount] = {};
    bool loop = false;
    // No more data to queue: the track ends when its queue runs dry.
    bool drained = false;
    eTrackState state = eTrackState_Stopped;
    float volume = 1.0f;
    // Holds one full buffer of decoded samples, 4096 * 2 = 8192 for stereo.
    std::vector<int16_t> scratch;
};

CDesktopMusicManager::CDesktopMusicManager(CBaseFileIO *fileIO) : CMusicManager(fileIO) {}

CDesktopMusicManager::~CDesktopMusicManager()
{
    Shutdown();
}

void CDesktopMusicManager::Init()
{
    if (m_device)
        return;
    m_device = CAudioDevice::Acquire();
    if (!m_device)
        return;
    // Shutdown leaves the flag set, so a new thread would end at once if it were not cleared here.
    m_stopStreaming = false;
    m_streamThread = std::thread([this] { StreamLoop(); });
}

void CDesktopMusicManager::Shutdown()
{
    {
        // The flag changes under the mutex so that the stream thread cannot test it and then miss
        // the notification just before it starts to wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopStreaming = true;
    }
    m_wake.notify_all();
    // The mutex must be free during the join, because the stream thread takes it again to come out
    // of its wait.
    if (m_streamThread.joinable())
        m_streamThread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_tracks)
        ReleaseTrack(*entry.second);
    m_tracks.clear();
    m_current.clear();
    m_playing = false;
    // Last, because ReleaseTrack deletes nothing once m_device is null.
    m_device.reset();
}

void CDesktopMusicManager::StreamLoop()
{
    CCore::SetThreadName("Music Stream");
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopStreaming)
    {
        for (auto &entry : m_tracks)
            StreamTrack(*entry.second);
        // The wait gives up the mutex, which lets the main thread's calls in between refills.
        m_wake.wait_for(lock, kStreamPeriod, [this] { return m_stopStreaming; });
    }
}

void CDesktopMusicManager::UpdateStreams()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_tracks)
        StreamTrack(*entry.second);
}

CDesktopMusicManager::STrack *CDesktopMusicManager::Find(const std::string &name) const
{
    auto found = m_tracks.find(name);
    return found == m_tracks.end() ? nullptr : found->second.get();
}

// The file is read and opened before the mutex is taken, so a slow load does not hold up the
// refills. A failed load leaves a track already loaded under this name untouched.
void CDesktopMusicManager::LoadMusic(const std::string &name, const std::string &file)
{
    std::string bytes;
    auto stream = std::make_unique<CVorbisStream>();
    if (m_fileIO == nullptr || !AudioAssets::Read(*m_fileIO, file, bytes) || !stream->Open(std::move(bytes)))
    {
        QX_PRINT("Unable to load music '%s' from '%s'", name.c_str(), file.c_str());
        return;
    }
    auto track = std::make_unique<STrack>();
    track->stream = std::move(stream);
    track->scratch.resize(static_cast<size_t>(kBufferFrames) * track->stream->GetChannels());

    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device)
    {
        // Clears any older error, so that the check below sees just the calls made here.
        alGetError();
        alGenSources(1, &track->source);
        alGenBuffers(kBufferCount, track->buffers);
        alSourcei(track->source, AL_SOURCE_RELATIVE, AL_TRUE);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            QX_PRINT("Unable to prepare music '%s', al error: %x", name.c_str(), error);
            ReleaseTrack(*track);
            return;
        }
    }
    if (STrack *old = Find(name))
        ReleaseTrack(*old);
    m_tracks[name] = std::move(track);
}

// Halting comes first because OpenAL refuses to delete a buffer that is still attached to a
// source. The names are zeroed at the end, so a second release finds nothing to delete.
void CDesktopMusicManager::ReleaseTrack(STrack &track)
{
    HaltTrack(track);
    if (!m_device)
        return;
    if (track.source != 0)
        alDeleteSources(1, &track.source);
    if (track.buffers[0] != 0)
        alDeleteBuffers(kBufferCount, track.buffers);
    track.source = 0;
    std::fill(std::begin(track.buffers), std::end(track.buffers), 0u);
}

void CDesktopMusicManager::UnloadMusic(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        return;
    ReleaseTrack(*found->second);
    m_tracks.erase(found);
    if (m_current == name)
    {
        m_current.clear();
        m_playing = false;
    }
}

// Puts the track back to its start, with an empty queue and the decoder rewound, so that no old
// audio is left ahead of a new start.
void CDesktopMusicManager::HaltTrack(STrack &track)
{
    track.state = eTrackState_Stopped;
    track.drained = false;
    if (m_device && track.source != 0)
    {
        alSourceStop(track.source);
        // Stopping marks every queued buffer processed; taking the buffer off the source unqueues them all.
        alSourcei(track.source, AL_BUFFER, 0);
    }
    track.stream->Rewind();
}

bool CDesktopMusicManager::QueueNext(STrack &track, uint32_t buffer)
{
    if (track.drained)
        return false;
    const int channels = track.stream->GetChannels();
    int frames = track.stream->Read(track.scratch.data(), kBufferFrames);
    // A looping track is topped up from its start, which keeps the loop free of gaps: with 1000
    // frames left, Read gives 1000 and, after the rewind, up to 3096 more are written behind them.
    if (frames < kBufferFrames && track.loop && track.stream->Rewind())
        frames += track.stream->Read(track.scratch.data() + static_cast<size_t>(frames) * channels, kBufferFrames - frames);
    if (frames <= 0)
    {
        track.drained = true;
        return false;
    }
    // A short read is the last piece of a track that does not loop: it is still queued, and
    // drained stops later calls from reading on.
    if (frames < kBufferFrames && !track.loop)
        track.drained = true;
    // The size is in bytes, 4096 * 2 * 2 = 16384 for a full stereo buffer. OpenAL copies the
    // samples, so scratch can be reused at once.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, track.scratch.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(int16_t)), track.stream->GetFrequency());
    alSourceQueueBuffers(track.source, 1, &buffer);
    return true;
}

void CDesktopMusicManager::StartTrack(STrack &track)
{
    // A paused source keeps its queue and position, so it only has to play again; the halt below
    // would send it back to the start.
    if (track.state == eTrackState_Paused)
    {
        track.state = eTrackState_Playing;
        if (m_device)
            alSourcePlay(track.source);
        return;
    }
    HaltTrack(track);
    track.state = eTrackState_Playing;
    if (!m_device)
        return;
    alSourcef(track.source, AL_GAIN, track.volume);
    // A short track needs fewer buffers: 10000 frames without looping fill two, put 1808 in the
    // third and end this loop at the fourth.
    for (uint32_t buffer : track.buffers)
    {
        if (!QueueNext(track, buffer))
            break;
    }
    alSourcePlay(track.source);
}

void CDesktopMusicManager::StreamTrack(STrack &track)
{
    if (!m_device || track.state != eTrackState_Playing)
        return;
    ALint processed = 0;
    alGetSourcei(track.source, AL_BUFFERS_PROCESSED, &processed);
    // Finished buffers come off the queue and go back on with new data. Once the track is drained
    // QueueNext leaves them off, so the queue shrinks to nothing.
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(track.source, 1, &buffer);
        QueueNext(track, buffer);
    }
    ALint queued = 0;
    ALint sourceState = AL_STOPPED;
    alGetSourcei(track.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(track.source, AL_SOURCE_STATE, &sourceState);
    if (queued == 0)
    {
        // The end of a track that does not loop.
        track.state = eTrackState_Stopped;
        alSourcei(track.source, AL_BUFFER, 0);
    }
    else if (sourceState != AL_PLAYING && sourceState != AL_PAUSED)
    {
        // The queue ran dry before the refill: carry on.
        alSourcePlay(track.source);
    }
}

void CDesktopMusicManager::PlayMusic(const std::string &name, bool loop)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    STrack *track = Find(name);
    if (track == nullptr)
    {
        const bool first = m_reportedMissing.insert(name).second;
        lock.unlock();
        if (first)
            QX_PRINT("Music '%s' is not loaded", name.c_str());
        return;
    }
    // A different current track is halted, not paused, so it begins again when next played. The
    // same name goes on to StartTrack, which resumes it if paused and restarts it otherwise.
    if (!m_current.empty() && m_current != name)
    {
        if (STrack *previous = Find(m_current))
            HaltTrack(*previous);
    }
    m_current = name;
    track->loop = loop;
    StartTrack(*track);
    m_playing = true;
}

void CDesktopMusicManager::PauseMusic(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STrack *track = Find(name);
    if (track == nullptr || track->state != eTrackState_Playing)
        return;
    track->state = eTrackState_Paused;
    if (m_device)
        alSourcePause(track->source);
}

void CDesktopMusicManager::StopMusic(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (STrack *track = Find(name))
        HaltTrack(*track);
    m_playing = false;
}

void CDesktopMusicManager::SetMusicVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STrack *track = Find(m_current);
    if (track == nullptr)
        return;
    track->volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_device)
        alSourcef(track->source, AL_GAIN, track->volume);
}

void CDesktopMusicManager::SuspendMusic()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STrack *track = Find(m_current);
    if (track == nullptr || track->state != eTrackState_Playing)
        return;
    // m_playing stays as it is, unlike in StopMusic, and that is what lets ResumeMusic bring the
    // track back.
    track->state = eTrackState_Paused;
    if (m_device)
        alSourcePause(track->source);
}

void CDesktopMusicManager::ResumeMusic()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    STrack *track = Find(m_current);
    // Only music that the game still wants playing comes back.
    if (track == nullptr || !m_playing || track->state == eTrackState_Playing)
        return;
    StartTrack(*track);
}

bool CDesktopMusicManager::IsTrackLoaded(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(name) != nullptr;
}

bool CDesktopMusicManager::IsTrackPlaying(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const STrack *track = Find(name);
    if (track == nullptr || track->state != eTrackState_Playing)
        return false;
    if (!m_device)
        return true;
    // The source is asked too, because state only catches up with the end of a track at the next
    // StreamTrack.
    ALint state = AL_STOPPED;
    alGetSourcei(track->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
