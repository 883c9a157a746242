#pragma once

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
    virtual void SetAudioCommentaryEnabled(bool enabled) { (void)enabled; }
    virtual void SetFaceCamEnabled(bool enabled) { (void)enabled; }
    // A recording is running (paused or not).
    virtual bool IsRecording() const { return false; }
    virtual void PauseRecording() {}
    virtual void ResumeRecording() {}
    virtual void StopRecording() {}
    // A new recording: the earlier one is forgotten, the metadata (a text by key) goes with the next one, and
    // recording starts.
    virtual void ResetRecording() {}
    virtual void SetMetadata(const std::string &key, const std::string &value)
    {
        (void)key;
        (void)value;
    }
    virtual void StartRecording() {}
    // The finished recording has been offered: HasRecording no longer reports it.
    virtual void ClearFinishedRecording() {}

private:
    CEventManager *m_eventManager = nullptr;
};
