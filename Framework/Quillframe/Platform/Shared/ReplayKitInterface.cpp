/*
 * Moves drawn frames from the render thread through a short queue to a writer thread, which
 * encodes them into one video per recording. StartRecording picks a path and starts the thread,
 * WantsFrame and AddFrame feed it, and StopRecording lets it drain the queue, joins it and
 * publishes the path. m_stateLock guards the recording's state and is held through start and stop,
 * while m_queueLock guards what the two threads exchange. The writer takes only m_queueLock, so it
 * can be joined while m_stateLock is held.
 */
#include "Platform/Shared/ReplayKitInterface.h"

#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MotionJpegAviWriter.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
// Integer division gives 1000000 / 12 = 83333 microseconds, the least time between two wanted
// frames.
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / CReplayKitInterface::kFramesPerSecond);
constexpr int kMaxNameTries = 1000;

// The separator is left out while the text is still empty, so {a: 1, b: 2} becomes "a=1;b=2". It
// takes no lock itself: callers hold m_stateLock.
std::string JoinMetadata(const std::map<std::string, std::string> &metadata)
{
    std::string text;
    for (const auto &[key, value] : metadata)
        text += (text.empty() ? "" : ";") + key + "=" + value;
    return text;
}
} // namespace

CReplayKitInterface::CReplayKitInterface() = default;

// Joins a writer that is still running, since destroying a joinable std::thread terminates the
// process.
CReplayKitInterface::~CReplayKitInterface() { StopRecording(); }

void CReplayKitInterface::SetFolder(const std::string &folder)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_folder = folder;
}

int CReplayKitInterface::IsAvailable() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_folder.empty() ? 0 : 1;
}

bool CReplayKitInterface::HasRecording() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return !m_recordingPath.empty();
}

bool CReplayKitInterface::HasNewRecording() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_newRecording;
}

void CReplayKitInterface::ClearNewRecording()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_newRecording = false;
}

void CReplayKitInterface::ShowSharePopup()
{
    if (m_sharePopupOpener && HasRecording())
        m_sharePopupOpener();
}

bool CReplayKitInterface::IsRecording() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_recording;
}

bool CReplayKitInterface::IsRecordingPaused() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_recording && m_paused;
}

void CReplayKitInterface::PauseRecording()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!m_recording)
        return;
    m_paused = true;
    // Only new frames stop. Those already queued are still written, and the writer thread stays
    // alive, waiting for more.
    m_capturing = false;
}

void CReplayKitInterface::ResumeRecording()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!m_recording)
        return;
    m_paused = false;
    m_capturing = true;
}

void CReplayKitInterface::SetMetadata(const std::string &key, const std::string &value)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_metadata[key] = value;
}

std::string CReplayKitInterface::GetMetadataText() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return JoinMetadata(m_metadata);
}

std::string CReplayKitInterface::GetRecordingPath() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_recordingPath;
}

void CReplayKitInterface::ResetRecording()
{
    StopRecording();
    {
        // This scope must close before StartRecording, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_stateLock);
        // The earlier video stays on disk: only the recorder forgets it.
        m_recordingPath.clear();
        m_newRecording = false;
        m_metadata.clear();
    }
    StartRecording();
}

void CReplayKitInterface::StartRecording()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    // Starting while a recording runs changes nothing. Metadata is not cleared here, so values set
    // before the start go into this video.
    if (m_recording || m_folder.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
    {
        QX_PRINT("Cannot make the recordings folder '%s': %s", m_folder.c_str(), error.message().c_str());
        return;
    }
    const std::string path = ChooseVideoPath();
    if (path.empty())
        return;
    {
        // A render call that began before the last stop may still be reading these fields, hence
        // the lock. A stop flag left set would end the new writer as soon as it found the queue
        // empty.
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        m_queue.clear();
        m_stopWriter = false;
        m_writtenPath.clear();
        m_finishComment.clear();
    }
    m_framesTaken = 0;
    m_recording = true;
    m_paused = false;
    // m_writer is not joinable here because StopRecording joined the last one; assigning over a
    // joinable thread would terminate the process.
    m_writer = std::thread(&CReplayKitInterface::WriterLoop, this, path);
    // Raised last, so no frame is accepted before the queue is reset and its writer exists.
    m_capturing = true;
    QX_PRINT("Recording the screen into '%s'", path.c_str());
}

void CReplayKitInterface::StopRecording()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!m_recording)
        return;
    m_capturing = false;
    {
        // The flag and the comment change under one lock, so a writer that sees the stop also sees
        // the final metadata.
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        m_stopWriter = true;
        m_finishComment = JoinMetadata(m_metadata);
    }
    m_queueReady.notify_all();
    // Blocks until the queued frames are written and the file is finished; m_writtenPath holds
    // this recording's result only after that.
    JoinWriter();
    m_recording = false;
    m_paused = false;
    std::string written;
    {
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        written = m_writtenPath;
    }
    // The path and new-recording mark of an earlier video are left as they were when this one
    // produced nothing.
    if (written.empty())
    {
        QX_PRINT("The recording got no frames: no video was saved");
        return;
    }
    m_recordingPath = written;
    m_newRecording = true;
    QX_PRINT("Saved the recording as '%s'", written.c_str());
}

void CReplayKitInterface::JoinWriter()
{
    if (m_writer.joinable())
        m_writer.join();
}

bool CReplayKitInterface::WantsFrame()
{
    if (!m_capturing.load())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastFrame < kFrameInterval)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_stopWriter || m_queue.size() >= kMaxQueuedFrames)
            return false;
    }
    // Moved only when a frame is accepted, so after a full queue the next drawn frame may try
    // again without waiting another interval.
    m_lastFrame = now;
    return true;
}

void CReplayKitInterface::AddFrame(const uint8_t *rgba, int width, int height)
{
    if (!m_capturing.load() || rgba == nullptr || width <= 0 || height <= 0)
        return;
    SFrame frame;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_stopWriter || m_queue.size() >= kMaxQueuedFrames)
            return;
        if (!m_spareBuffers.empty())
        {
            frame.rgba = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
    }
    // The copy runs outside the lock so the writer is not held up by it: 640 x 480 is already
    // 1228800 bytes at four bytes a pixel. A spare buffer brings its old capacity and often avoids
    // an allocation.
    frame.rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    frame.width = width;
    frame.height = height;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Checked again because a stop may have come during the copy, and the writer may have
        // ended with nobody left to take the frame.
        if (m_stopWriter)
            return;
        m_queue.push_back(std::move(frame));
    }
    ++m_framesTaken;
    m_queueReady.notify_one();
}

void CReplayKitInterface::WriterLoop(std::string path)
{
    CCore::SetThreadName("Recording Writer");
    std::unique_ptr<CMotionJpegAviWriter> writer;
    bool failed = false;
    bool toldFull = false;
    std::string comment;
    for (;;)
    {
        SFrame frame;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueReady.wait(lock, [this] { return m_stopWriter || !m_queue.empty(); });
            // A stop ends the loop only once the queue is empty: with three frames waiting, three
            // more passes run first.
            if (m_queue.empty())
            {
                comment = m_finishComment;
                break;
            }
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Creating the file at the first frame means a recording without frames leaves none. That
        // frame also fixes the video's size. A failed Open is not retried, but the loop goes on
        // emptying the queue until the stop.
        if (!writer && !failed)
        {
            int width = 0, height = 0;
            CMotionJpegAviWriter::FitSize(frame.width, frame.height, kMaxVideoSide, width, height);
            writer = std::make_unique<CMotionJpegAviWriter>(path, width, height, kFramesPerSecond,
                                                            CMotionJpegAviWriter::SLimits {kMaxFrames, kMaxVideoBytes});
            failed = !writer->Open();
        }
        if (!failed && !writer->AddFrame(frame.rgba.data(), frame.width, frame.height) && writer->IsFull() &&
            !toldFull)
        {
            QX_PRINT("The recording reached its length: later frames are left out");
            toldFull = true;
        }
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Returned whether or not the frame was written, so AddFrame can reuse the memory.
        m_spareBuffers.push_back(std::move(frame.rgba));
    }
    const bool finished = writer && !failed && writer->Finish(comment);
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_writtenPath = finished ? path : std::string();
}

std::string CReplayKitInterface::ChooseVideoPath() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder(m_folder);
    // The first try has no suffix, later ones run from "-2" to "-999". A ".part" file also makes a
    // name taken, as it may belong to an unfinished video. The empty result makes StartRecording
    // give up.
    for (int n = 1; n < kMaxNameTries; ++n)
    {
        const std::string name = std::string("Recording-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".avi";
        const std::string path = (folder / name).string();
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !std::filesystem::exists(path + ".part", error))
            return path;
    }
    QX_PRINT("No free video name in '%s'", m_folder.c_str());
    return std::string();
}
