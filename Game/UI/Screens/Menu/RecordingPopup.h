#pragma once

#include "Game/UI/Screens/Menu/AlertScreen.h"

#include <string>
#include <vector>

class CRecordingInterface;

// The video-sharing popup over the screen recorder: it says whether the device can record and, in mode 1 with
// a last recording, offers it to the platform's share popup through its SHARE button, or, when the recorder saved
// it as a file, says where it is; otherwise CLOSE. The
// music pauses while it shows. At most one is open: a new one replaces the open one.
class CRecordingPopup : public CAlertScreen
{
public:
    static constexpr const char *kName = "RecordingPopup";
    static constexpr float kPriority = -30.0f;
    // Mode 1 shows the recorder's last recording.
    static constexpr int kModeLastRecording = 1;

    // The sheet names are those the popup's caller frees while it shows (none here: the popup's own sheets
    // stay loaded). Whether a popup opened.
    static bool Show(CGameSystemPointers *bundle, CRecordingInterface *recorder, int mode,
                     const std::vector<std::string> &sheets);
    static CRecordingPopup *GetOpen() { return s_open; }
    // Its message: the last recording when it offers one, else whether the device can record.
    enum class eMessage
    {
        LastRecording,
        CanRecord,
        CannotRecord,
    };
    static eMessage ChooseMessage(bool offersRecording, bool recorderAvailable);

    explicit CRecordingPopup(CGameSystemPointers *bundle);
    ~CRecordingPopup() override;

    void Init(IScreenData *data) override;

    // The popup offers the last recording.
    bool OffersRecording() const { return m_offersRecording; }
    // The saved video it points at; empty when it offers none or the platform shares it.
    const std::string &GetSavedAs() const { return m_savedAs; }

protected:
    void OnAnswer() override;

private:
    static CRecordingPopup *s_open;
    CRecordingInterface *m_recorder = nullptr;
    bool m_offersRecording = false;
    std::string m_savedAs;
    bool m_musicSuspended = false;
};
