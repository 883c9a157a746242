#pragma once

#include <cstdint>
#include <string>

class CEventManager;

// The platform's screen recorder. This base records nothing: it is unavailable and supports no commentary;
// a platform (or a test) derives from it.
class CRecordingInterface
{
public:
    virtual ~CRecordingInterface() = default;
    void SetEventManager(CEventManager *eventManager) { m_eventManager = eventManager; }
    CEventManager *GetEventManager() const { return m_eventManager; }

    // 1 when the device can record the screen.
    virtual int IsAvailable() const { return 0; }
    virtual bool IsAudioCommentarySupported() const { return false; }
    virtual bool IsFaceCamSupported() const { return false; }
    // A finished recording waits to be saved or shared.
    virtual bool HasRecording() const { return false; }
    // A recording finished since the mark was last cleared.
    virtual bool HasNewRecording() const { return false; }
    virtual void ClearNewRecording() {}
    // The platform's own popup that plays, saves or shares the last recording.
    virtual void ShowSharePopup() {}
    // Where the last recording was saved as a file; empty when the platform keeps it itself.
    virtual std::string GetRecordingPath() const { return std::string(); }
    virtual void SetAudioCommentaryEnabled(bool enabled) { (void)enabled; }
    virtual void SetFaceCamEnabled(bool enabled) { (void)enabled; }
    // A recording is running (paused or not).
    virtual bool IsRecording() const { return false; }
    // A running recording is paused.
    virtual bool IsRecordingPaused() const { return false; }
    virtual void PauseRecording() {}
    virtual void ResumeRecording() {}
    virtual void StopRecording() {}
    // A new recording: the earlier one is forgotten, the metadata goes with the next one, and recording starts.
    virtual void ResetRecording() {}
    // A named value stored with the running recording (its length in seconds, "battletime").
    virtual void SetMetadata(const std::string &key, const std::string &value)
    {
        (void)key;
        (void)value;
    }
    virtual void StartRecording() {}

    // Render thread: whether the frame being drawn is wanted now (it is then read and handed to AddFrame).
    virtual bool WantsFrame() { return false; }
    // Render thread: the drawn frame, RGBA rows from the top.
    virtual void AddFrame(const uint8_t *rgba, int width, int height)
    {
        (void)rgba;
        (void)width;
        (void)height;
    }

private:
    CEventManager *m_eventManager = nullptr;
};
