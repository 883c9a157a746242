#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CColouredButton;
class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CTextObject;
class CUIList;
class ScreenResizedEvent;

// What the open-tournament hall of fame ("TournamentOpenHallOfFameScreen") is opened with.
class STournamentOpenHallOfFameScreenData : public IScreenData
{
public:
    // The screen to open when the hall of fame is left; empty: back to the main menu.
    std::string sReturnScreen;
    // A text handed back to the main menu.
    std::string sMenuText;
};

// One past open tournament of the hall-of-fame file.
struct SHallOfFameEntry
{
    std::string seasonId;
    std::string seasonThemeName;
    std::string seasonDisplayName;
    std::string seasonThemeColour;
    std::string openId;
    std::string openDisplayName;
    std::string winnerId;
    std::string winnerName;
    std::string runnerUpId;
    std::string runnerUpName;

    bool operator==(const SHallOfFameEntry &) const = default;
};

// The hall of fame's decisions, free of any display object.
namespace NHallOfFame
{
// The downloaded file is read only up to this size; a larger one is refused whole.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// Entries beyond this many are left out.
constexpr std::size_t kMaxEntries = 500;
// Downloads tried before the error row shows; the waits between them double from the first.
constexpr int kMaxTries = 5;
constexpr double kFirstRetrySeconds = 1.0;
constexpr const char *kDefaultColour = "10,65,140";
constexpr const char *kIconFolder = "Assets/JSON/UILayout/QX Open/";
// The icon of a row whose theme has no icon of its own.
constexpr const char *kDefaultIcon = "qx_open_icon_default.json";

// Reads the file's text: false (entries untouched) for anything but a JSON object whose "entries" is an array.
// Each element that is an object with every required member a non-empty string becomes an entry, in order;
// others are dropped. The colour is kept as written (empty when absent).
bool ReadFile(const std::string &text, std::vector<SHallOfFameEntry> &entries);
// A row colour: three or four whole numbers 0-255 separated by commas (alpha 255 when there are three);
// anything else is the default 10, 65, 140, 255.
CRGBA ParseColour(const std::string &text);
// The season icon's layout for a theme: "qx_open_icon_<theme>.json" for a theme name the seasons accept, else
// the default icon.
std::string IconLayout(const std::string &themeName);
// A name as a row shows it: control characters (line breaks too) become spaces; empty stays empty.
std::string ShownName(const std::string &name);
// The wait before the next try after that many failed tries (1: the first failed); negative once kMaxTries
// have failed.
double RetryDelay(int failedTries);
// A row's alpha from its place p below the list's top edge in a list of visible height h: 0 outside
// -10 ... h + 10, rising from 0 at -10 to 1 at 10, falling from 1 at h - 10 to 0 at h + 10.
float RowAlpha(float p, float h);
} // namespace NHallOfFame

// Posted for a finished download of the hall-of-fame file, tagged with the request that made it.
class CHallOfFameDownloadedEvent : public IEvent
{
public:
    CHallOfFameDownloadedEvent(std::uint64_t requestNumber, bool success, std::string folder, std::string fileName,
                               bool failed, std::string error)
        : request(requestNumber), bSuccess(success), sFolder(std::move(folder)), sFileName(std::move(fileName)),
          bFailed(failed), sError(std::move(error))
    {
    }

    std::uint64_t request = 0;
    bool bSuccess = false;
    std::string sFolder;
    std::string sFileName;
    // The web API reported an error; sError describes it.
    bool bFailed = false;
    std::string sError;
};

// One row: the season's bar, icon and text, the winner's and the runner-up's names over invisible buttons.
class CHallOfFameListItem : public CUIListItem
{
public:
    CHallOfFameListItem(const SHallOfFameEntry &entry, float width, float height);

    void Process(const float &dt) override;
    // Alpha and the buttons from the row's place in its list.
    void UpdateVisibility();

    SHallOfFameEntry entry;
    CColouredQuad *bar = nullptr;
    CCompoundSprite *icon = nullptr;
    // The icon's layout name as loaded.
    std::string iconLayout;
    CTextObject *tournamentText = nullptr;
    CColouredButton *winnerButton = nullptr;
    CTextObject *winnerText = nullptr;
    CColouredButton *runnerUpButton = nullptr;
    CTextObject *runnerUpText = nullptr;
    float alpha = -1.0f;
};

// The main menu's hall of fame: the winners and runners-up of past open tournaments from the file the web API
// stores; a tap on a name opens that player's statistics. Main thread only.
class CTournamentOpenHallOfFameScreen : public CZorbsBaseScreen,
                                        public CMainMenuSubScreen,
                                        public CObserver<ScreenResizedEvent>,
                                        public CObserver<CHallOfFameDownloadedEvent>
{
public:
    static constexpr const char *kName = "TournamentOpenHallOfFameScreen";
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kItemWidth = 470.0f;
    static constexpr float kItemHeight = 26.0f;
    static constexpr float kItemGap = 2.0f;

    enum eSubState : std::int32_t
    {
        eIdle = 0,
        eEntering = 1,
        eWaiting = 2,
        eRevealing = 3,
        eReady = 4,
        eHiding = 5,
        eLeaving = 6,
        eReturning = 7,
        eHidingForStore = 8,
    };

    explicit CTournamentOpenHallOfFameScreen(CGameSystemPointers *bundle);
    ~CTournamentOpenHallOfFameScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    bool Resume(const std::string &screenName) override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CHallOfFameDownloadedEvent *event, bool &stop) override;

    eSubState GetSubState() const { return m_subState; }
    const std::vector<SHallOfFameEntry> &GetEntries() const { return m_entries; }
    std::vector<CHallOfFameListItem *> GetRows() const;
    CUIList *GetList() const { return m_list; }
    // Downloads started since Init.
    int GetTries() const { return m_tries; }
    // Between a failed try and the next one: the back-off's wait runs.
    bool IsWaitingToRetry() const { return m_retryIn >= 0.0 && !m_downloading; }
    // The error row shows: every try failed.
    bool ShowsError() const;
    bool IsLoadingStats() const;
    const std::string &GetAwaitedPlayer() const { return m_awaited; }
    // The address the file is downloaded from; empty when the settings give no storage id.
    static std::string FileURL();

private:
    void SetSubState(eSubState state);
    void OnTransitionDone(eSubState state);
    void Place(float v);
    void PlaceBackButton();
    void DownloadHallOfFame();
    void TakeFile(const CHallOfFameDownloadedEvent &event);
    void RebuildList();
    CHallOfFameListItem *CreateRow(const SHallOfFameEntry &entry);
    void ShowMessage(bool error);
    void HandleButton(CBaseButton *button);
    void ShowPlayerStats(const std::string &id);
    void Leave();
    CTextObject *MakeText(const std::string &font, const std::string &text, float scale);
    std::string SelfID() const;

    eSubState m_subState = eIdle;
    eSubState m_returnState = eWaiting;
    float m_transition = 0.0f;
    std::string m_menuText;
    std::string m_pendingTarget;
    CPendingFlashClick m_pending;

    // The request whose answer is awaited; its token is dropped in Uninit, so a later completion posts nothing.
    struct SRequest
    {
        CEventManager *events = nullptr;
        std::uint64_t number = 0;
    };
    std::shared_ptr<SRequest> m_request;
    std::uint64_t m_requestNumber = 0;
    int m_tries = 0;
    bool m_downloading = false;
    bool m_loaded = false;
    bool m_failed = false;
    // Seconds until the next try; negative when none waits.
    double m_retryIn = -1.0;
    std::vector<SHallOfFameEntry> m_entries;

    PlayerStatsCache m_stats;
    std::string m_awaited;
    std::unique_ptr<IScreenData> m_statsData;

    std::unique_ptr<CBasePositionableObject> m_root;
    CBasePositionableObject *m_backHolder = nullptr;
    CBasePositionableObject *m_header = nullptr;
    CBasePositionableObject *m_listLayer = nullptr;
    CBasePositionableObject *m_loading = nullptr;
    CBasePositionableObject *m_statsLoading = nullptr;
    CTextObject *m_messageText = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CUIList *m_list = nullptr;
    std::vector<CBaseButton *> m_rowButtons;
};
