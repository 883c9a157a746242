#pragma once

#include "Platform/Shared/RecordingInterface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The screen recorder. While a recording runs and is not paused, the render thread hands it the drawn frames at
// a modest rate; a writer thread of its own scales them down and writes them as a Motion-JPEG video into the
// recordings folder (see CMotionJpegAviWriter: a crash leaves no half file under the final name). A recording
// that got no frame (a run without graphics) leaves no file and no recording.
class CReplayKitInterface : public CRecordingInterface
{
public:
    static constexpr int kFramesPerSecond = 12;
    // The longer side of the video, in pixels.
    static constexpr int kMaxVideoSide = 640;
    // Ten minutes, and at most this much frame data; later frames are dropped.
    static constexpr int kMaxFrames = kFramesPerSecond * 60 * 10;
    static constexpr uint64_t kMaxVideoBytes = 256ull * 1024 * 1024;
    // Frames waiting for the writer; the render thread drops a frame rather than wait.
    static constexpr size_t kMaxQueuedFrames = 4;

    CReplayKitInterface();
    ~CReplayKitInterface() override;
    CReplayKitInterface(const CReplayKitInterface &) = delete;
    CReplayKitInterface &operator=(const CReplayKitInterface &) = delete;

    // Where the videos go (made when the first recording starts). Without one the recorder is unavailable.
    void SetFolder(const std::string &folder);
    const std::string &GetFolder() const { return m_folder; }

    int IsAvailable() const override;
    bool HasRecording() const override;
    bool HasNewRecording() const override;
    void ClearNewRecording() override;
    // The desktop has no share sheet: the opener shows where the last video is (the game's popup).
    void SetSharePopupOpener(std::function<void()> opener) { m_sharePopupOpener = std::move(opener); }
    void ShowSharePopup() override;
    bool IsRecording() const override;
    bool IsRecordingPaused() const override;
    void PauseRecording() override;
    void ResumeRecording() override;
    void StopRecording() override;
    void ResetRecording() override;
    void SetMetadata(const std::string &key, const std::string &value) override;
    void StartRecording() override;

    // Render thread.
    bool WantsFrame() override;
    // Render thread.
    void AddFrame(const uint8_t *rgba, int width, int height) override;

    // The last finished video's path; empty when there is none.
    std::string GetRecordingPath() const override;
    // The metadata of the running (or last) recording, "key=value" pairs joined by ';' in key order.
    std::string GetMetadataText() const;
    // Frames the running recording has been handed so far.
    int GetFramesTaken() const { return m_framesTaken.load(); }

private:
    struct SFrame
    {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
    };

    // "Recording Writer" thread.
    void WriterLoop(std::string path);
    std::string ChooseVideoPath() const;
    void JoinWriter();

    std::string m_folder;
    std::function<void()> m_sharePopupOpener;
    // lock order: m_stateLock -> m_queueLock
    mutable std::mutex m_stateLock;
    bool m_recording = false;
    bool m_paused = false;
    bool m_newRecording = false;
    std::string m_recordingPath;
    std::map<std::string, std::string> m_metadata;
    std::thread m_writer;
    // Whether the render thread should hand frames over (recording and not paused).
    std::atomic<bool> m_capturing {false};
    std::atomic<int> m_framesTaken {0};
    // Render thread only.
    std::chrono::steady_clock::time_point m_lastFrame;

    std::mutex m_queueLock;
    std::condition_variable m_queueReady;
    std::deque<SFrame> m_queue;
    std::vector<std::vector<uint8_t>> m_spareBuffers;
    bool m_stopWriter = false;
    // The metadata text the writer puts in the finished file.
    std::string m_finishComment;
    // Set by the writer when it ends: the finished file, or empty.
    std::string m_writtenPath;
};
