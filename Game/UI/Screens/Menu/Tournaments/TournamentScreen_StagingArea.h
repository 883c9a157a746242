#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Math/MathematicTypes/RGBA.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAssetBag;
class CColouredQuad;
class CFontManager;
class CSpinner;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CTrackList;
class CTransitionHelper;
class CTransitions;
class CUIList;
struct SSpriteInfo;

// The staging page's decisions that need no screen: the local player's role, the forward button and the page's
// own buttons for it, the forward button's action, the join checks, the rows and the stage labels.
namespace TournamentStagingRules
{
inline constexpr const char *kLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
inline constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
inline constexpr const char *kLeaveLayout = "leave_button.json";
inline constexpr const char *kJoinLayout = "join_button.json";
inline constexpr const char *kStartLayout = "start_tournament_button.json";
inline constexpr int kRowCount = 16;
inline constexpr int kRowsPerColumn = 8;

// The local player's place in a record, worked out afresh from the record and the signed-in id.
struct SRole
{
    bool host = false;
    bool joined = false;
    bool open = false;
    bool ready = false;
    bool canJoin = false;
    bool isPublic = false;
    bool creatorIsPlayer = false;
    std::size_t players = 0;
    std::uint64_t startAt = 0;
};
SRole RoleOf(const Tournament::STournamentData &tournament, const std::string &localId);

// Whether a visitor may still join: always while no start time is set; otherwise while now is at most the
// start less the cut-off (a start earlier than the cut-off itself counts as far away, as unsigned arithmetic
// gave it).
bool JoinStillOpen(std::uint64_t now, std::uint64_t startAt, std::uint64_t cutoff);

// What the forward button shows and how.
struct SForward
{
    enum eShow
    {
        eShowWithTransition = 0,
        eShowAtOnce = 1,
        eHideWithTransition = 2,
        eHideAtOnce = 3,
    };
    // Empty: the button keeps its layout and label.
    std::string folder;
    std::string file;
    std::string label;
    eShow show = eHideAtOnce;
};
SForward ChooseForward(const SRole &role, bool watchingOnly, std::uint64_t now, std::uint64_t cutoff);
bool ShowsMakePublic(const SRole &role);
bool ShowsReady(const SRole &role);

// What the forward button does.
enum class eNext
{
    eStart = 0,
    eJoin = 1,
    eConfirmQuit = 2,
    eLeave = 3,
};
eNext ChooseNext(const SRole &role);

// The first refusal of a join: alert texts, the club popup, or none.
struct SJoinRefusal
{
    std::uint32_t title = 0;
    std::uint32_t message = 0;
    bool clubPopup = false;
    bool Refused() const { return title != 0 || clubPopup; }
};
// In order: versions, the data archive's check, the towers left to the player, club access.
SJoinRefusal CheckJoin(const Tournament::SVersionComparison &versions, bool archiveFailed, bool noAllowedTower,
                       bool clubOnlyWithoutAccess);
// False at the first map found in the track list without water; maps the list lacks are reported and skipped.
bool AllMapsHaveWater(const CTrackList *tracks, const std::vector<std::string> &maps);

// The state a make-public sends: the record's own with the public flag set.
Tournament::STournamentState MakePublicState(const Tournament::STournamentState &state);

// The names of the stages a map row shows (one a bracket round, at most four), and the best-of texts beside them.
std::vector<std::string> StageNames(int maxPlayers);
std::vector<std::string> BestOfTexts(int maxPlayers, int mapsPerGame);

// Whether row i lies beyond the tournament's size: each column uses its first maxPlayers / 2 rows.
bool IsPlaceholderRow(int row, int maxPlayers);

// The name with "..." once wider than maxWidth, dropping whole UTF-8 code points before the "..." until it fits
// or one is left.
std::string ShortenName(const std::string &name, float maxWidth, const std::function<float(const std::string &)> &width);
} // namespace TournamentStagingRules

// One row of the staging page's player list: the player's avatar, ready mark or wait wheel at the row's left end
// and the name beside them, over a background in the row's colour.
class CTourPlayerListItem : public CUIListItem
{
public:
    static constexpr float kNameInset = 22.0f;

    CTourPlayerListItem(CFontManager *fonts, const std::string &font, CGameSystemPointers *pointers, CAssetBag **assetBag, const CRGBA &even,
                        const CRGBA &odd, float width, float height, const CRGBA &placeholder);
    ~CTourPlayerListItem() override;

    void Process(const float &dt) override;

    void SetPlayer(const std::string &userId, bool local);
    void SetStats(const SPlayerStats &stats);
    void SetName(const std::string &name);
    void SetPlaceholder(bool placeholder);
    void SetReady(bool ready);
    void SetLoading(bool loading);

    bool IsPlaceholder() const { return m_placeholder; }
    const SPlayerStats &GetStats() const { return m_stats; }
    CTextObject *GetNameText() const { return m_name; }
    CSprite *GetReadyMark() const { return m_ready; }
    CSpinner *GetLoadingWheel() const { return m_loading; }
    CColouredQuad *GetBackground() const { return m_background; }
    CBasePositionableObject *GetAvatar() const { return m_avatar; }

private:
    CGameSystemPointers *m_pointers = nullptr;
    CAssetBag **m_assetBag = nullptr;
    bool m_placeholder = false;
    CColouredQuad *m_background = nullptr;
    CTextObject *m_name = nullptr;
    CBasePositionableObject *m_avatarHolder = nullptr;
    CBasePositionableObject *m_avatar = nullptr;
    CSprite *m_ready = nullptr;
    CSpinner *m_loading = nullptr;
    SPlayerStats m_stats;
    CRGBA m_even;
    CRGBA m_odd;
    CRGBA m_placeholderColour;
};

// The tournament screen's page "TournamentScreen_StagingArea": the players gathering before a player-created
// tournament starts, the rules, the code, and what the local player may do now (join, ready, make public,
// start, quit or forfeit). It reads the tournament screen's record and never changes it; every action is one
// call of the tournament service whose result event redraws the page. Main thread only.
class CTournamentScreen_StagingArea : public CTournamentSubScreen,
                                      public CObserver<Tournament::JoinTournamentResultEvent>,
                                      public CObserver<Tournament::LeaveTournamentResultEvent>,
                                      public CObserver<Tournament::UpdateTournamentResultEvent>,
                                      public CObserver<Tournament::StartTournamentResultEvent>,
                                      public CObserver<Tournament::ModifyTournamentResultEvent>,
                                      public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kName = "TournamentScreen_StagingArea";
    static constexpr float kPanelWidth = 470.0f;
    static constexpr float kPanelHeight = 234.0f;
    static constexpr float kPopupPriority = -10.0f;

    enum eTransition
    {
        eEntering = 0,
        eLeaving = 1,
        eShown = 2,
    };

    explicit CTournamentScreen_StagingArea(CGameSystemPointers *bundle);
    ~CTournamentScreen_StagingArea() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleNext() override;
    void BeginExit(bool animate) override;
    bool HasExited() override;
    bool CanNavigate() const override { return m_transition == eShown; }

    void HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::StartTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    void RefreshControls();
    void UpdatePlayerList();
    void HandleAction(const std::string &name);

    // What tests read.
    eTransition GetTransition() const { return m_transition; }
    CUIList *GetPlayerList() const { return m_playerList; }
    CUIList *GetTowerGrid() const { return m_towerGrid; }
    CSprite *GetDeckImage() const { return m_deckImage; }
    CSpriteChangeButton *GetMakePublicButton() const { return m_makePublic; }
    CSpriteChangeButton *GetReadyButton() const { return m_ready; }
    const std::vector<CTextObject *> &GetStageLabels() const { return m_stageLabels; }
    bool IsStartRefreshRequested() const { return m_startRefreshRequested; }

private:
    void BuildInformation(CBasePositionableObject *panel);
    void BuildPlayers(CBasePositionableObject *panel);
    void BuildButtons();
    void BuildTransitions();
    void BuildBackground(CBasePositionableObject *panel);
    void RunJoinChecks();
    void OpenAlert(std::uint32_t title, std::uint32_t message);
    void OpenMakePublicQuestion();
    void StepTimerLine();
    CTextObject *AddText(CBasePositionableObject *parent, const std::string &font, const std::string &text, float x,
                         float y, SPRITE_ALIGNMENT horizontal, float scale);
    Tournament::STournamentData RecordCopy() const;
    std::int32_t Connectivity() const;
    std::uint64_t Now() const;
    SPRITE_ALIGNMENT Left() const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_panel = nullptr;
    CTextObject *m_countText = nullptr;
    CUIList *m_playerList = nullptr;
    CUIList *m_towerGrid = nullptr;
    CSprite *m_deckImage = nullptr;
    CSpriteChangeButton *m_makePublic = nullptr;
    CSpriteChangeButton *m_ready = nullptr;
    SSpriteInfo *m_stopwatch = nullptr;
    CBasePositionableObject *m_codeRow = nullptr;
    CTextObject *m_codeText = nullptr;
    CSpriteButton *m_copyButton = nullptr;
    std::vector<CTextObject *> m_stageLabels;
    eTransition m_transition = eEntering;
    bool m_startRefreshRequested = false;
    bool m_built = false;
    CBaseButton *m_pendingPress = nullptr;
    CAssetBag *m_avatarAssets = nullptr;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_enterGroup = -1;
    int m_leaveGroup = -1;
};
