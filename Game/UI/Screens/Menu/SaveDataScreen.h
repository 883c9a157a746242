#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

class CBasePositionableObject;
class CSpinner;
class CSpriteButton;

// What the save-conflict screen is opened with: the downloaded server copy (folder and name in the storage the
// location number names) and the resolution the player's choice is handed to, exactly once. Whatever takes the
// server copy does so through the profile's verified adopt routine.
class SCloudProfileAvailableData : public IScreenData
{
public:
    static constexpr const char *kScreenName = "SaveDataScreen";
    // Location numbers of the file policies: 0 "Document", 1 "Cache", 5 "External".
    static constexpr std::int32_t kCacheLocation = 1;

    std::string sDirectory;
    std::string sFileName;
    std::int32_t iStorageLocation = kCacheLocation;
    QXConflictResolver_t fnResolve;
};

// The save-conflict choice: the local save and the downloaded cloud copy side by side, each with its battle
// score, energy, medallions and UTC save date under a "USE" button; after a confirmation the cloud copy is
// adopted through the profile's verified adopt routine (the screen copies no file itself), or the local
// profile is saved and uploaded. A cloud copy that does not read is shown as unreadable and cannot be taken.
// The resolution is answered exactly once on every way out (a choice, a failure, back-out, teardown; keep
// local unless the cloud copy was adopted).
class CSaveDataScreen : public CPopupScreenBase, public CObserver<ProfileUploadCompleted>
{
public:
    static constexpr const char *kName = "SaveDataScreen";
    static constexpr const char *kUseLocal = "UseLocal";
    static constexpr const char *kUseCloud = "UseCloud";
    static constexpr const char *kConfirmYes = "ConfirmYes";
    static constexpr const char *kConfirmNo = "ConfirmNo";
    static constexpr float kTimerSeconds = 0.2f;

    enum eState : std::int32_t
    {
        eState_Opening = 0,
        eState_BackingOut = 1,
        eState_Interactive = 2,
    };

    // What one panel shows.
    struct SSaveSummary
    {
        bool valid = false;
        std::uint64_t battleScore = 0;
        std::uint64_t medallions = 0;
        std::uint64_t energy = 0;
        std::uint64_t maxEnergy = 0;
        std::time_t saveTime = 0;
    };

    explicit CSaveDataScreen(CGameSystemPointers *bundle);
    ~CSaveDataScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;

    void AcceptServerSave();
    void AcceptLocalSave();
    void LocalSaveComplete();
    void BuildSavePanel(std::int32_t index);
    void BackOut();

    // "05 March 2024": the UTC day, the English month name and the year of the moment.
    static std::string FormatSaveDate(std::time_t moment);

    std::int32_t GetState() const { return m_state; }
    const SSaveSummary &GetSummary(std::int32_t index) const { return m_summaries[index != 0 ? 1 : 0]; }
    bool IsLocalChosen() const { return m_localChosen; }
    bool IsCloudChosen() const { return m_cloudChosen; }
    bool IsCallbackCalled() const { return m_callbackCalled; }

private:
    // Answers the resolution unless it was answered.
    void Answer(QXConflictResolutionType resolution);
    void OpenConfirmation();
    // Takes taps or not, and looks it.
    void SetUseButtonEnabled(std::int32_t index, bool enabled);
    std::string CloudPath() const;

    // Under the content root, which owns it.
    CBasePositionableObject *m_root = nullptr;
    std::array<CBasePositionableObject *, 2> m_cards{};
    std::array<CBasePositionableObject *, 2> m_panels{};
    std::array<CSpriteButton *, 2> m_buttons{}; // local, cloud
    std::array<CSpinner *, 2> m_spinners{};
    std::array<SSaveSummary, 2> m_summaries{};
    bool m_localChosen = false;
    bool m_cloudChosen = false;
    float m_timer = kTimerSeconds;
    bool m_timerHeld = true;
    std::int32_t m_state = eState_Opening;
    std::string m_directory;
    std::string m_fileName;
    std::int32_t m_location = SCloudProfileAvailableData::kCacheLocation;
    QXConflictResolver_t m_resolve;
    bool m_callbackCalled = false;
    bool m_awaitingUpload = false;
    bool m_built = false;
};
