/*
 * Opens an alert that tells the state of the screen recorder and offers the last recording when
 * there is one. Show passes the recorder and mode in a record to Init, which settles the message,
 * the saved path and the button, and OnAnswer shares the recording if that is what the button
 * offered. s_open tracks the latest popup, and the music stays suspended from Init until the
 * destructor.
 */
#include "Game/UI/Screens/Menu/RecordingPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Loc/Loc.h"
#include "Platform/Shared/RecordingInterface.h"

#include <filesystem>

namespace
{
// What the popup opens with: the recorder and the mode.
class SRecordingPopupData : public IScreenData
{
public:
    // Borrowed: the popup calls the recorder but never deletes it, so it must outlive the popup.
    CRecordingInterface *pRecorder = nullptr;
    int iMode = 0;
};

constexpr PopupParts::SLocalText kRecordingTitle = {"LOC_ID_129", "SCREEN RECORDING"};
constexpr PopupParts::SLocalText kRecordingUnavailable = {"LOC_ID_130", "Screen recording is not available on this device."};
constexpr PopupParts::SLocalText kRecordingReady = {"LOC_ID_131", "Watch, save or share your last recording."};
constexpr PopupParts::SLocalText kRecordingAvailable = {"LOC_ID_119", "Your matches can be recorded from the lobby."};
// The first %s takes the folder and the second the file name, in the order Init fills its argument
// list.
constexpr PopupParts::SLocalText kRecordingSavedAs = {"LOC_RECORDING_SAVED_AS", "Your video was saved in\n%s\nas %s"};
constexpr PopupParts::SLocalText kRecordingShare = {"LOC_ID_371", "Share"};
constexpr PopupParts::SLocalText kRecordingClose = {"LOC_ID_128", "CLOSE"};
} // namespace

CRecordingPopup *CRecordingPopup::s_open = nullptr;

bool CRecordingPopup::Show(CGameSystemPointers *bundle, CRecordingInterface *recorder, int mode,
                           const std::vector<std::string> &)
{
    if (bundle == nullptr || bundle->m_pScreenManager == nullptr)
        return false;
    // s_open keeps naming the old popup until the new one's Init takes it over.
    if (s_open != nullptr)
        CBaseScreen::MarkForClose(s_open);
    CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (screen == nullptr)
        return false;
    // The record lives on the stack of Show, so Init copies its fields and keeps no pointer to it.
    SRecordingPopupData data;
    data.pRecorder = recorder;
    data.iMode = mode;
    bundle->m_pScreenManager->AddScreen(screen, &data, 0, kPriority);
    return true;
}

CRecordingPopup::eMessage CRecordingPopup::ChooseMessage(bool offersRecording, bool recorderAvailable)
{
    // A recording on offer wins even when the recorder is not available for a new one.
    if (offersRecording)
        return eMessage::LastRecording;
    return recorderAvailable ? eMessage::CanRecord : eMessage::CannotRecord;
}

CRecordingPopup::CRecordingPopup(CGameSystemPointers *bundle) : CAlertScreen(kName, bundle) {}

CRecordingPopup::~CRecordingPopup()
{
    // Resume answers only a Suspend that Init really made; a popup destroyed before Init leaves
    // the music alone.
    if (m_musicSuspended)
        C_GameMusicManager::GetInstance()->Resume();
    // A replaced popup may be destroyed after its successor has taken s_open, and must not clear
    // the successor's entry.
    if (s_open == this)
        s_open = nullptr;
}

void CRecordingPopup::Init(IScreenData *data)
{
    int mode = 0;
    if (auto *record = dynamic_cast<SRecordingPopupData *>(data))
    {
        m_recorder = record->pRecorder;
        mode = record->iMode;
    }
    // Only the value 1 counts as available; other results read as unavailable.
    const bool available = m_recorder != nullptr && m_recorder->IsAvailable() == 1;
    // The null test stands before HasRecording, and a true result here is what lets the next step
    // call the recorder without testing it again.
    m_offersRecording = mode == kModeLastRecording && m_recorder != nullptr && m_recorder->HasRecording();
    // A recorder that saves files (the desktop's) has no share sheet: the popup says where the video is.
    m_savedAs = m_offersRecording ? m_recorder->GetRecordingPath() : std::string();
    const eMessage choice = ChooseMessage(m_offersRecording, available);
    const PopupParts::SLocalText &message = choice == eMessage::LastRecording ? kRecordingReady
                                            : choice == eMessage::CanRecord   ? kRecordingAvailable
                                                                              : kRecordingUnavailable;
    std::string text = PopupParts::LocalText(m_pLoc, message);
    if (!m_savedAs.empty())
    {
        // For "/videos/last.mp4" the parts are "/videos" and "last.mp4".
        const std::filesystem::path saved(m_savedAs);
        const std::vector<LocFormat::SArgument> parts = {saved.parent_path().string(), saved.filename().string()};
        const std::string pattern = PopupParts::LocalText(m_pLoc, kRecordingSavedAs);
        text = m_pLoc != nullptr ? m_pLoc->FormatChecked(kRecordingSavedAs.key, pattern, parts)
                                 : saved.parent_path().string() + "\n" + saved.filename().string();
    }
    // Sharing and a saved path exclude each other: a path turns the button into CLOSE, and
    // OnAnswer tests the same pair.
    const bool shares = m_offersRecording && m_savedAs.empty();
    SAlertScreenData alert(nullptr, PopupParts::LocalText(m_pLoc, kRecordingTitle), text);
    alert.sButtonText = PopupParts::LocalText(m_pLoc, shares ? kRecordingShare : kRecordingClose);
    alert.sButtonNameSuffix = shares ? "ShareRecording" : "Recording";
    // The base builds the alert from this local record, so title, text and button must be filled
    // in before the call.
    CAlertScreen::Init(&alert);
    s_open = this;
    C_GameMusicManager::GetInstance()->Suspend();
    m_musicSuspended = true;
}

void CRecordingPopup::OnAnswer()
{
    if (m_offersRecording && m_savedAs.empty() && m_recorder != nullptr)
        m_recorder->ShowSharePopup();
    // Cleared so that a second answer does not open the share popup again.
    m_offersRecording = false;
}
